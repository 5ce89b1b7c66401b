#include "launcher/config/LineReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ReadLine {
    std::string text;
    bool holdsNul;
    bool operator==(const ReadLine& other) const {
        return text == other.text && holdsNul == other.holdsNul;
    }
};

// Every line LineReader gives for a file holding exactly content, each checked to be followed by
// a NUL byte.
std::vector<ReadLine> readLines(const std::string& content, std::size_t blockBytes) {
    const char* name = "LineReaderTest.tmp";
    std::FILE* out = std::fopen(name, "wb");
    EXPECT_NE(out, nullptr);
    std::fwrite(content.data(), 1, content.size(), out);
    std::fclose(out);
    std::FILE* in = std::fopen(name, "rb");
    config::LineReader reader(in, blockBytes);
    std::vector<ReadLine> lines;
    config::TextLine line;
    while (reader.next(line)) {
        EXPECT_EQ(line.text[line.size], '\0');
        lines.push_back({std::string(line.view()), line.holdsNul});
    }
    EXPECT_FALSE(std::ferror(in));
    std::fclose(in);
    std::remove(name);
    return lines;
}

std::vector<std::string> readAllLines(const std::string& content) {
    std::vector<std::string> texts;
    for (const ReadLine& line : readLines(content, config::lineReaderBlockBytes)) {
        texts.push_back(line.text);
    }
    return texts;
}

struct LineRow {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

TEST(LineReader, ReadsWholeLinesWithEitherLineEnd) {
    const std::string longLine(config::lineReaderBlockBytes + 904, 'x');
    const std::string veryLongLine(5 * config::lineReaderBlockBytes, 'y');
    const std::string blockMinusOne(config::lineReaderBlockBytes - 1, 'b');
    const std::string wholeBlock(config::lineReaderBlockBytes, 'w');
    const LineRow rows[] = {
        {"empty file", "", {}},
        {"LF and CR LF", "a\nb\r\nc\n", {"a", "b", "c"}},
        {"last line without line end", "a\nlast", {"a", "last"}},
        {"blank lines stay lines", "\n\r\n\n", {"", "", ""}},
        // A file whose lines end in a lone CR keeps the entries behind the first one.
        {"lone CR ends a line", "a\rb\r\rc", {"a", "b", "", "c"}},
        {"CR at the end of the file", "a\r", {"a"}},
        {"NUL byte inside a line", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        // A piece of a long line must not come back as a line of its own.
        {"line longer than any buffer",
         longLine + "jdkhome=x\nnext\n",
         {longLine + "jdkhome=x", "next"}},
        {"very long last line", veryLongLine, {veryLongLine}},
        // Where one block of the file ends and the next begins.
        {"CR at the end of a block, LF in the next",
         blockMinusOne + "\r\nnext\n",
         {blockMinusOne, "next"}},
        {"lone CR at the end of a block", blockMinusOne + "\rnext", {blockMinusOne, "next"}},
        {"line that fills a block exactly", wholeBlock + "\nnext", {wholeBlock, "next"}},
        {"LF as the last byte of a block", blockMinusOne + "\n", {blockMinusOne}},
    };
    for (const LineRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readAllLines(row.content), row.lines);
    }
}

// A NUL byte is found in the same pass as the line end, in whichever block it lies.
TEST(LineReader, TellsALineThatHoldsANulByte) {
    const std::string nul(1, '\0');
    const std::vector<ReadLine> expected = {
        {"text", false}, {"a" + nul + "b", true}, {nul, true}, {"", false}, {"last" + nul, true}};
    const std::string content = "text\na" + nul + "b\r\n" + nul + "\r\rlast" + nul;
    for (std::size_t blockBytes : {std::size_t{1}, std::size_t{3}, config::lineReaderBlockBytes}) {
        SCOPED_TRACE(blockBytes);
        EXPECT_EQ(readLines(content, blockBytes), expected);
    }
}

TEST(LineReader, DropsAByteOrderMarkOnlyAtTheStart) {
    const std::pair<std::string, std::string> rows[] = {
        {"\xEF\xBB\xBFjdkhome=x", "jdkhome=x"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBBjdkhome=x", "\xEF\xBBjdkhome=x"},
        {"ide\xEF\xBB\xBF", "ide\xEF\xBB\xBF"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFide", "\xEF\xBB\xBFide"},
    };
    for (const auto& [line, expected] : rows) {
        SCOPED_TRACE(line);
        std::string text = line;
        config::TextLine read{&text[0], text.size()};
        config::dropByteOrderMark(read);
        EXPECT_EQ(read.view(), expected);
    }
}

} // namespace
