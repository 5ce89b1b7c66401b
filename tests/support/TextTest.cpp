#include "support/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TrimTrailingWhitespace, RemovesSpacesTabsCrLfAndReturnsTheNewEnd) {
    struct Row {
        const char* text;
        const char* kept;
    } rows[] = {
        {"value \t\r\n", "value"}, {"value", "value"}, {"a b  ", "a b"},
        {"\v\f ", "\v\f"}, // vertical tab and form feed are not white space
        {" \t\r\n", ""},           {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string buffer = row.text;
        // Trimming ends the text inside the buffer itself, hence the writable copy. For an empty
        // text both pointers are equal.
        char* end = trimTrailingWhitespace(&buffer[0], &buffer[0] + buffer.size());
        EXPECT_STREQ(buffer.c_str(), row.kept);
        EXPECT_EQ(end - buffer.c_str(), static_cast<long>(std::string(row.kept).size()));
    }
}

// Text of nothing but blanks yields its empty end, not null.
TEST(SkipLeadingWhitespace, StopsAtTheFirstOtherCharacter) {
    struct Row {
        const char* text;
        const char* rest;
    } rows[] = {
        {" \t\r\nkey=", "key="}, {"key", "key"}, {"\vkey", "\vkey"},
        {"\fkey", "\fkey"},      {"   ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_STREQ(skipLeadingWhitespace(row.text), row.rest);
    }
}

// A line end is added even after a final newline, which gives two; a CR already there is kept.
TEST(TextModeLine, EndsEveryLineWithCrLf) {
    struct Row {
        const char* message;
        const char* line;
    } rows[] = {
        {"", "\r\n"},
        {"one line", "one line\r\n"},
        {"first\nsecond", "first\r\nsecond\r\n"},
        {"ends in a newline\n", "ends in a newline\r\n\r\n"},
        {"a CR stays\r", "a CR stays\r\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(textModeLine(row.message), row.line);
    }
}

TEST(WholeCharacterPrefix, NeverEndsInsideACharacter) {
    struct Row {
        const char* text;
        std::size_t most;
        std::size_t prefix;
    } rows[] = {
        {"abc", 2, 2},
        {"abc", 9, 3},
        {"a\xc3\xa9", 2, 1}, // inside a two-byte character
        {"a\xc3\xa9", 3, 3},
        {"a\xe6\x97\xa5", 2, 1},     // inside a three-byte character, after one byte
        {"a\xe6\x97\xa5", 3, 1},     // and after two
        {"a\xf0\x9f\x98\x80", 4, 1}, // inside a four-byte character
        {"a\xf0\x9f\x98\x80", 5, 5},
        {"a\xc3", 9, 1},     // a character the text itself lacks the end of
        {"a\xa9\xa9", 2, 2}, // bytes that begin no sequence stand alone
        {"a\xff\xa9", 2, 2},
        {"\xa9\xa9\xa9\xa9\xa9", 4, 4},
        {"", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(wholeCharacterPrefix(row.text, row.most), row.prefix);
    }
}

TEST(MarkCut, EndsOnAWholeCharacterFollowedByTheMark) {
    std::string text = "ab" + std::string(10, 'x') + "\xc3\xa9\xc3\xa9";
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    // Room for 14 bytes and the mark (with the terminator), then for 13, inside the first 'é'.
    markCut(buffer.data(), 14 + sizeof cutMark);
    EXPECT_EQ(std::string(buffer.data()), "ab" + std::string(10, 'x') + "\xc3\xa9" + cutMark);
    markCut(buffer.data(), 13 + sizeof cutMark);
    EXPECT_EQ(std::string(buffer.data()), "ab" + std::string(10, 'x') + cutMark);
}
