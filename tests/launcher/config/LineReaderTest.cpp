#include "launcher/config/LineReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every line LineReader gives for a file holding exactly content.
std::vector<std::string> readAllLines(const std::string& content) {
    const char* name = "LineReaderTest.tmp";
    std::FILE* out = std::fopen(name, "wb");
    EXPECT_NE(out, nullptr);
    std::fwrite(content.data(), 1, content.size(), out);
    std::fclose(out);
    std::FILE* in = std::fopen(name, "rb");
    LineReader reader(in);
    std::vector<std::string> lines;
    std::string line;
    while (reader.next(line)) {
        lines.push_back(line);
    }
    EXPECT_FALSE(std::ferror(in));
    std::fclose(in);
    std::remove(name);
    return lines;
}

struct LineRow {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

TEST(LineReader, ReadsWholeLinesWithEitherLineEnd) {
    const std::string longLine(5000, 'x');
    const std::string blockMinusOne(lineReaderBlockBytes - 1, 'b');
    const std::string wholeBlock(lineReaderBlockBytes, 'w');
    const LineRow rows[] = {
        {"empty file", "", {}},
        {"LF and CR LF", "a\nb\r\nc\n", {"a", "b", "c"}},
        {"last line without line end", "a\nlast", {"a", "last"}},
        {"blank lines stay lines", "\n\r\n\n", {"", "", ""}},
        {"lone CR belongs to the line", "a\rb\n", {"a\rb"}},
        {"NUL byte inside a line", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        // A piece of a long line must not come back as a line of its own.
        {"line longer than any buffer",
         longLine + "jdkhome=x\nnext\n",
         {longLine + "jdkhome=x", "next"}},
        {"very long last line", std::string(20000, 'y'), {std::string(20000, 'y')}},
        // Where one block of the file ends and the next begins.
        {"CR at the end of a block, LF in the next",
         blockMinusOne + "\r\nnext\n",
         {blockMinusOne, "next"}},
        {"line that fills a block exactly", wholeBlock + "\nnext", {wholeBlock, "next"}},
        {"LF as the last byte of a block", blockMinusOne + "\n", {blockMinusOne}},
    };
    for (const LineRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readAllLines(row.content), row.lines);
    }
}

} // namespace
