/*
 * Checks the helpers that strip white space from either end of a text and the one that gives a
 * message its CR LF line ends. White space means space, tab, CR and LF only.
 */
#include "support/Text.h"

#include <gtest/gtest.h>

#include <string>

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
