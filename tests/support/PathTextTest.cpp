#include "support/PathText.h"

#include <gtest/gtest.h>

TEST(PathForm, TellsWhatAPathDependsOn) {
    struct Row {
        const char* path;
        PathForm form;
    } rows[] = {
        {"", PathForm::Relative},
        {"ide", PathForm::Relative},
        {"..\\x", PathForm::Relative},
        {"./x", PathForm::Relative},
        {"1:\\x", PathForm::Relative},
        {"C:", PathForm::DriveRelative},
        {"c:rel\\x", PathForm::DriveRelative},
        {"\\x", PathForm::Rooted},
        {"/x", PathForm::Rooted},
        {"\\", PathForm::Rooted},
        {"C:\\x", PathForm::Absolute},
        {"z:/x", PathForm::Absolute},
        {"\\\\server\\share", PathForm::Absolute},
        {"//server/share", PathForm::Absolute},
        {"\\\\?\\C:\\x", PathForm::Absolute},
        {"\\\\.\\nul", PathForm::Absolute},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(pathForm(row.path), row.form);
    }
}

TEST(DirectoryPath, WritesABareDriveAsItsRoot) {
    struct Row {
        const char* directory;
        const char* path;
    } rows[] = {
        {"D:", "D:\\"},     {"e:", "e:\\"}, {"D:\\", "D:\\"},
        {"D:\\x", "D:\\x"}, {"D:x", "D:x"}, {"\\\\server\\share", "\\\\server\\share"},
        {"", ""},           {"1:", "1:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.directory);
        EXPECT_EQ(directoryPath(row.directory), row.path);
    }
}

TEST(PathBelow, JoinsWithOneBackslash) {
    struct Row {
        const char* directory;
        const char* path;
    } rows[] = {
        {"C:\\base", "C:\\base\\u"},
        {"D:", "D:\\u"},
        {"D:\\", "D:\\u"},
        {"C:/base/", "C:/base/u"},
        {"\\\\s\\share", "\\\\s\\share\\u"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.directory);
        EXPECT_EQ(pathBelow(row.directory, "u"), row.path);
    }
}

TEST(EndsInBlankOrDot, OnlyTheLastCharacterCounts) {
    EXPECT_TRUE(endsInBlankOrDot("platform "));
    EXPECT_TRUE(endsInBlankOrDot("platform."));
    EXPECT_TRUE(endsInBlankOrDot("platform. ."));
    EXPECT_FALSE(endsInBlankOrDot("platform"));
    EXPECT_FALSE(endsInBlankOrDot("plat form"));
    EXPECT_FALSE(endsInBlankOrDot(".platform"));
    EXPECT_FALSE(endsInBlankOrDot("platform\t"));
    EXPECT_FALSE(endsInBlankOrDot(""));
}
