#include "support/PathText.h"

#include <gtest/gtest.h>

#include <string>

// With ':' as the second unit, a slash or backslash after it makes the path absolute, and anything
// else, or nothing, leaves it relative to the drive's current directory. Two leading slashes or
// backslashes are absolute and one is rooted; a leading backslash decides before the colon does,
// so "\:x" is rooted.
TEST(PathForm, TellsWhatAPathDependsOn) {
    struct Row {
        const char* path;
        PathForm form;
    } rows[] = {
        {"", PathForm::Relative},
        {"ide", PathForm::Relative},
        {"..\\x", PathForm::Relative},
        {"./x", PathForm::Relative},
        // The system goes by the second UTF-16 unit being ':', whatever the first one is.
        {"1:\\x", PathForm::Absolute},
        {"\xc3\xa9:/x", PathForm::Absolute},
        {"1:x", PathForm::DriveRelative},
        {"\xc3\xa9:x", PathForm::DriveRelative},
        {"\xe6\x97\xa5:x", PathForm::DriveRelative},
        {"#:x", PathForm::DriveRelative},
        {"::$DATA", PathForm::DriveRelative},
        {"1:conin$.", PathForm::DriveRelative},
        {"\xc3:x", PathForm::DriveRelative},        // a byte of no sequence is one unit
        {"\xf0\x9f\x98\x80:x", PathForm::Relative}, // two units: ':' is the third
        {"\\:x", PathForm::Rooted},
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

// "D:" alone means the current directory of drive D, so a bare drive gets a backslash to name its
// root. "D:x" is not bare and stays relative to the drive; an empty text stays empty.
TEST(DirectoryPath, WritesABareDriveAsItsRoot) {
    struct Row {
        const char* directory;
        const char* path;
    } rows[] = {
        {"D:", "D:\\"},     {"e:", "e:\\"}, {"D:\\", "D:\\"},
        {"D:\\x", "D:\\x"}, {"D:x", "D:x"}, {"\\\\server\\share", "\\\\server\\share"},
        {"", ""},           {"1:", "1:\\"},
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

// An absolute path wins over any directory, even a relative one. A drive-relative path is joined
// only when the directory is on the same drive: "C:\base" with "c:rel" gives "C:\base\rel", while
// "E:rel" is refused. The drive comparison ignores case for "c" and "C" but not for the accented
// letter in the last two rows. A rooted path is refused even below a directory that has a drive.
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
        {"C:\\base", "1:x", nullptr},
        {"C:\\base", "\xc3\xa9:x", nullptr},
        {"C:\\base", "1:\\x", "1:\\x"},
        {"\xc3\xa9:\\base", "\xc3\xa9:x", "\xc3\xa9:\\base\\x"},
        {"\xc3\xa9:\\base", "\xc3\x89:x", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.directory) + " + " + row.path);
        // The marker text shows that a refusal leaves the output argument untouched.
        std::string standalone = "unchanged";
        EXPECT_EQ(standaloneBelow(row.directory, row.path, standalone), row.standalone != nullptr);
        EXPECT_EQ(standalone, row.standalone ? row.standalone : "unchanged");
    }
}

// The rule may refuse too much but must not accept too much: "console" is no device name and
// "dir#1" is an ordinary one, yet both are refused. Blanks and dots are fine inside a piece but
// not at its end, where the system strips them. Device names are refused in any piece, in any case
// and with an extension.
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
    // The length is given because a plain literal would end at the null, leaving just "a", which
    // has nothing to refuse.
    EXPECT_FALSE(isPlainRelativePath(std::string("a\0b", 3)));
}

// Only a space or a dot counts; a tab does not, and an empty text has no last character to test.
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

TEST(ExactLibraryPath, KeepsTheLoaderFromAppendingAnExtension) {
    struct Row {
        const char* path;
        const char* loaded;
    } rows[] = {
        {"C:\\base\\platform/lib/qvexec.dll", "C:\\base\\platform/lib/qvexec.dll"},
        {"C:\\base\\platform/lib/qvexec", "C:\\base\\platform/lib/qvexec."},
        {"C:\\base\\platform/lib/qvexec.so.1", "C:\\base\\platform/lib/qvexec.so.1"},
        // A dot in a directory is no extension of the file, with either separator last.
        {"C:\\base.1\\platform.2/lib/qvexec", "C:\\base.1\\platform.2/lib/qvexec."},
        {"C:\\base\\platform.2\\qvexec", "C:\\base\\platform.2\\qvexec."},
        {"qvexec", "qvexec."},
        {".qvexec", ".qvexec"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(exactLibraryPath(row.path), row.loaded);
    }
}

// A sequence of one to three bytes is one unit and one of four bytes is two, so the mixed row has
// 1 + 1 + 1 + 2 + 1 = 6. Bytes that form no complete sequence count one each: the two bytes cut
// off before "x" make 2 + 1 = 3.
TEST(Utf16Units, CountsAsTheSystemConvertsUtf8) {
    struct Row {
        std::string text;
        std::size_t units;
    } rows[] = {
        {"", 0},
        {"ide", 3},
        {"\xc3\xa9", 1},
        {"\xe6\x97\xa5", 1},
        {"\xf0\x9f\x98\x80", 2},
        {"a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80z", 6},
        {"\xff\xfe", 2},
        {"cut\xc3", 4},
        {"\xe6\x97x", 3},
        {"\x80\x80", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(utf16Units(row.text), row.units);
    }
}

// 259 units fit and 260 do not, whatever the script, as the system counts them.
TEST(FitsPathLimit, CountsUnitsNotBytes) {
    const std::string accented = "\xc3\xa9";
    const std::string japanese = "\xe6\x97\xa5";
    const std::string emoji = "\xf0\x9f\x98\x80";
    // std::string's fill constructor repeats a single byte, while these characters take two to
    // four.
    auto repeated = [](const std::string& piece, std::size_t count) {
        std::string text;
        for (std::size_t index = 0; index < count; ++index) {
            text += piece;
        }
        return text;
    };
    // The name labels a failure in place of the path, which is hundreds of bytes long. In the
    // mixed row 3 + 100 + 40 + 27 = 170 units take 350 bytes, so counting bytes would wrongly
    // refuse it.
    struct Row {
        const char* name;
        std::string path;
        bool fits;
    } rows[] = {
        {"259 ASCII", std::string(259, 'a'), true},
        {"260 ASCII", std::string(260, 'a'), false},
        {"259 accented", repeated(accented, 259), true},
        {"260 accented", repeated(accented, 260), false},
        {"170 characters, 350 bytes",
         "C:\\" + repeated(accented, 100) + repeated(japanese, 40) + std::string(27, 'b'), true},
        {"259 Japanese", repeated(japanese, 259), true},
        {"129 pairs and one", repeated(emoji, 129) + "a", true},
        {"130 pairs", repeated(emoji, 130), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fitsPathLimit(row.path), row.fits);
    }
    // A capacity of 8 leaves room for 7 units, here 21 bytes.
    EXPECT_TRUE(fitsPathLimit(repeated(japanese, 7), 8));
    EXPECT_FALSE(fitsPathLimit(repeated(japanese, 8), 8));
}
