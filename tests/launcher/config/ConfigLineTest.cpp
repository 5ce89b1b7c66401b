/*
 * Checks the functions that take a configuration line apart: cutting out a key's value, removing
 * the backslashes before quotes, and stepping over a prefix. The first two change text in place,
 * so their tables are run on writable copies, and the pointers that come back are checked along
 * with the text.
 */
#include "launcher/config/ConfigLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// value is null where matches is false, and the loop does not read it then.
struct OptionRow {
    const char* line;
    bool matches;
    const char* value;
};

TEST(CutOptionValue, AppliesTheKeyAndQuoteRules) {
    // Each end loses at most one quote, independently of the other: three quotes leave one, and a
    // single quote is removed once and leaves an empty value.
    const OptionRow rows[] = {
        {"jdkhome=C:\\jdk", true, "C:\\jdk"},
        {"jdkhome=C:\\jdk \t\r\n", true, "C:\\jdk"},
        {"jdkhome=\"C:\\my jdk\"  \t", true, "C:\\my jdk"},
        {"jdkhome=\"opening only", true, "opening only"},
        {"jdkhome=closing only\"", true, "closing only"},
        {"jdkhome=\"", true, ""},
        {"jdkhome=\"\"", true, ""},
        {"jdkhome=\"\"\"", true, "\""},
        {"jdkhome=", true, ""},
        {"jdkhome= \t ", true, ""},
        // A blank after "=" belongs to the value, so the opening quote is not at its start.
        {"jdkhome= \"quoted\"", true, " \"quoted"},
        {"jdkhome=a # not a comment", true, "a # not a comment"},
        {"jdkhome=in\"side", true, "in\"side"},
        {"JDKHOME=x", false, nullptr},
        {"jdkhome =x", false, nullptr},
        {"jdkhome", false, nullptr},
        {"jdkhom", false, nullptr},
        {"", false, nullptr},
    };
    for (const OptionRow& row : rows) {
        SCOPED_TRACE(row.line);
        // The copy includes the closing NUL, so even the empty line has one byte and back() is
        // valid.
        std::vector<char> buffer(row.line, row.line + std::string(row.line).size() + 1);
        char* cursor = buffer.data();
        char* end = &buffer.back();
        ASSERT_EQ(config::cutOptionValue(cursor, end, "jdkhome="), row.matches);
        if (row.matches) {
            EXPECT_STREQ(cursor, row.value);
            // The comparison above proves a NUL at the cut; this one proves that end was moved to
            // it.
            EXPECT_EQ(std::string(cursor, end), row.value);
        } else {
            EXPECT_EQ(end, &buffer.back());
            // The next key must be able to test the same, unchanged line.
            EXPECT_EQ(cursor, buffer.data());
            EXPECT_STREQ(buffer.data(), row.line);
        }
    }
}

struct EscapeRow {
    const char* value;
    const char* result;
};

TEST(RemoveQuoteEscapes, DropsOnlyBackslashesBeforeQuotes) {
    // Only the backslash directly before a quote goes, so two backslashes and a quote become one
    // backslash and a quote.
    const EscapeRow rows[] = {
        {"", ""},
        {"-J-Xmx1g --fontsize 14", "-J-Xmx1g --fontsize 14"},
        {"-J-Dname=\\\"a b\\\"", "-J-Dname=\"a b\""},
        {"double \\\\\" keeps one", "double \\\" keeps one"},
        {"C:\\dir\\file", "C:\\dir\\file"},
        {"ends in \\", "ends in \\"},
        {"\\\"\\\"", "\"\""},
    };
    for (const EscapeRow& row : rows) {
        SCOPED_TRACE(row.value);
        std::string value = row.value;
        // The string keeps its old size; the result is what lies before the returned end.
        char* end = config::removeQuoteEscapes(&value[0], &value[0] + value.size());
        EXPECT_EQ(std::string(&value[0], end), row.result);
    }
}

TEST(SkipPrefix, IsCaseSensitiveAndWhole) {
    const char text[] = "${HOME}\\x";
    // "${HOME}" has 7 characters, so the result points at the backslash behind it.
    EXPECT_EQ(config::skipPrefix(text, "${HOME}"), text + 7);
    EXPECT_EQ(config::skipPrefix(text, "${home}"), nullptr);
    EXPECT_EQ(config::skipPrefix("${HOM", "${HOME}"), nullptr);
    EXPECT_EQ(config::skipPrefix("x${HOME}", "${HOME}"), nullptr);
}

} // namespace
