#include "launcher/config/LineReader.h"

#include <gtest/gtest.h>

#include <memory>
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
std::vector<ReadLine> readLines(const std::string& content) {
    // The file's bytes and the one byte to spare that the reader is given, and nothing beyond
    // them, so that the sanitizer sees a read or write past them.
    std::unique_ptr<char[]> bytes(new char[content.size() + 1]);
    content.copy(bytes.get(), content.size());
    config::LineReader reader(bytes.get(), content.size());
    std::vector<ReadLine> lines;
    config::TextLine line;
    while (reader.next(line)) {
        EXPECT_EQ(line.text[line.size], '\0');
        lines.push_back({std::string(line.view()), line.holdsNul});
    }
    return lines;
}

std::vector<std::string> readAllLines(const std::string& content) {
    std::vector<std::string> texts;
    for (const ReadLine& line : readLines(content)) {
        texts.push_back(line.text);
    }
    return texts;
}

// Where a reader that took the file a block at a time would have cut it.
constexpr std::size_t blockBytes = 32 * 1024;

struct LineRow {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

TEST(LineReader, ReadsWholeLinesWithEitherLineEnd) {
    const std::string longLine(blockBytes + 904, 'x');
    const std::string veryLongLine(5 * blockBytes, 'y');
    const std::string blockMinusOne(blockBytes - 1, 'b');
    const std::string wholeBlock(blockBytes, 'w');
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

// A NUL byte is found in the same pass as the line end.
TEST(LineReader, TellsALineThatHoldsANulByte) {
    const std::string nul(1, '\0');
    const std::vector<ReadLine> expected = {
        {"text", false}, {"a" + nul + "b", true}, {nul, true}, {"", false}, {"last" + nul, true}};
    const std::string content = "text\na" + nul + "b\r\n" + nul + "\r\rlast" + nul;
    EXPECT_EQ(readLines(content), expected);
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
