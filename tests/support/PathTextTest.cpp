#include "support/PathText.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(StandaloneBelow, NeedsNoCurrentDirectoryOrRefuses) {
    struct Row {
        const char* directory;
        const char* path;
        const char* standalone; // null: depends on a current directory
    } rows[] = {
        {"C:\\base", "ide", "C:\\base\\ide"},
        {"C:\\base", "..\\up", "C:\\base\\..\\up"},
        {"D:", "ide", "D:\\ide"},
        {"\\\\s\\share", "ide", "\\\\s\\share\\ide"},
        {"C:\\base", "E:\\abs", "E:\\abs"},
        {"relative", "E:\\abs", "E:\\abs"},
        {"C:\\base", "c:rel", "C:\\base\\rel"},
        {"C:\\base", "C:", "C:\\base"},
        {"D:", "D:", "D:\\"},
        {"C:\\base", "E:rel", nullptr},
        {"\\\\s\\share", "C:rel", nullptr},
        {"C:\\base", "\\rooted", nullptr},
        {"relative", "ide", nullptr},
        {"\\rooted", "ide", nullptr},
        {"D:base", "ide", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.directory) + " + " + row.path);
        std::string standalone = "unchanged";
        EXPECT_EQ(standaloneBelow(row.directory, row.path, standalone), row.standalone != nullptr);
        EXPECT_EQ(standalone, row.standalone ? row.standalone : "unchanged");
    }
}

TEST(PlainRelativePath, OnlyWhatTheFullPathRulesLeaveAlone) {
    struct Row {
        const char* path;
        bool plain;
    } rows[] = {
        {"ide", true},         {"cluster00001", true},
        {"extra\\mods", true}, {"my mods\\v1.2", true},
        {"a-b_c.d e", true},   {"Lp", true},
        {"", false},           {".", false},
        {"..\\up", false},     {"sub\\.\\x", false},
        {"ide\\", false},      {"\\ide", false},
        {"a\\\\b", false},     {"extra/mods", false},
        {"ide ", false},       {"ide.", false},
        {"a.\\b", false},      {" lead", false},
        {"C:rel", false},      {"dir#1", false},
        {"nul", false},        {"sub\\CON", false},
        {"com1.txt", false},   {"Lpt9", false},
        {"AUX\\x", false},     {"prn.d", false},
        {"console", false},    {"caf\xc3\xa9", false},
        {"tab\there", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(isPlainRelativePath(row.path), row.plain);
    }
    EXPECT_FALSE(isPlainRelativePath(std::string("a\0b", 3)));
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
