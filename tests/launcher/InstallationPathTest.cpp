/*
 * Checks how a path is cut into directory and file name, and a file name into the application
 * name, with a table of rows for each rule.
 */
#include "launcher/InstallationPath.h"

#include <gtest/gtest.h>

// A name without a dot stays whole, and ".exe" gives an empty name because its last dot is also
// its first character.
TEST(ApplicationNameOf, DropsOnlyThePartFromTheLastDot) {
    struct Row {
        const char* fileName;
        const char* appName;
    } rows[] = {
        {"tool.exe", "tool"}, {"my.tool.exe", "my.tool"}, {"tool", "tool"},
        {".exe", ""},         {"tool.", "tool"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fileName);
        EXPECT_EQ(applicationNameOf(row.fileName), row.appName);
    }
}

// The backslash at the cut belongs to neither part, so "C:\bin" gives "C:" and not the root
// directory.
TEST(SplitAtLastBackslash, GivesTheDirectoryAndTheName) {
    struct Row {
        const char* path;
        bool split;
        const char* head;
        const char* tail;
    } rows[] = {
        {"C:\\Apps\\Tool\\bin\\tool.exe", true, "C:\\Apps\\Tool\\bin", "tool.exe"},
        {"C:\\bin", true, "C:", "bin"},
        {"\\\\server\\share\\bin", true, "\\\\server\\share", "bin"},
        {"C:", false, "", ""},
        {"tool.exe", false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // New for each row, so a path that cannot be split must leave both as empty as they came.
        std::string head;
        std::string tail;
        EXPECT_EQ(splitAtLastBackslash(row.path, head, tail), row.split);
        EXPECT_EQ(head, row.head);
        EXPECT_EQ(tail, row.tail);
    }
}
