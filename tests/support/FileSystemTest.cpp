/*
 * Checks the file system helpers against real Windows directories and paths: existence queries,
 * absolute paths, the running program's own path, the current directory and directory creation.
 * Tests that need files build them in a ScopedTempDir, and those that resolve relative names make
 * it current through a ScopedCurrentDirectory. That guard is declared second and so destroyed
 * first: the process has to leave the directory before it is removed, because Windows does not
 * delete a directory that is current.
 */
#include "support/CurrentDirectory.h"
#include "support/FileSystem.h"
#include "support/PathText.h"

#include "tests/support/ScopedTempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ExistenceTests, AnswerForTheFirstMatch) {
    ScopedTempDir dir;
    dir.write("file.txt", "x");
    std::filesystem::create_directories(dir / "folder");
    EXPECT_TRUE(directoryExists((dir / "folder").c_str()));
    EXPECT_FALSE(directoryExists((dir / "file.txt").c_str()));
    EXPECT_FALSE(directoryExists((dir / "missing").c_str()));
    // A wildcard works as a search pattern: "fold*" can only meet "folder" here, since "file.txt"
    // does not match it.
    EXPECT_TRUE(directoryExists((dir / "fold*").c_str()));
    // fileExists accepts any entry, so a directory counts too.
    EXPECT_TRUE(fileExists((dir / "folder").c_str()));
    EXPECT_TRUE(fileExists((dir / "file.txt").c_str()));
    EXPECT_TRUE(fileExists((dir / "f*.txt").c_str()));
    EXPECT_FALSE(fileExists((dir / "missing").c_str()));
}

TEST(MakeAbsolutePath, ResolvesAgainstTheCurrentDirectory) {
    ScopedTempDir dir;
    ScopedCurrentDirectory inside(dir.path());
    struct Row {
        std::string path;
        std::string absolute;
    } rows[] = {
        {"a/b\\c", dir / "a\\b\\c"},
        {"a/./b/../c", dir / "a\\c"},
        {".", dir.path()},
        {"C:/x/y", "C:\\x\\y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // The call rewrites its argument in place, so each row works on a copy.
        std::string path = row.path;
        ASSERT_TRUE(makeAbsolutePath(path));
        EXPECT_EQ(path, row.absolute);
    }
}

TEST(MakeAbsolutePath, RefusesAPathThatDoesNotFitInsteadOfCuttingIt) {
    ScopedTempDir dir;
    ScopedCurrentDirectory inside(dir.path());
    struct Row {
        std::string path;
        std::size_t capacity;
    } rows[] = {
        {"C:\\" + std::string(300, 'x'), maxPathUnits},
        {std::string(250, 'x'), maxPathUnits}, // fits, but its absolute form does not
        {"C:\\abcdef", 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.size());
        std::string path = row.path;
        EXPECT_FALSE(makeAbsolutePath(path, row.capacity));
        // A refused path comes back exactly as it went in.
        EXPECT_EQ(path, row.path);
    }
    // 3 + 255 = 258 characters: a long path within the limit must still pass, or refusing every
    // long path would satisfy the rows above.
    std::string fits = "C:\\" + std::string(255, 'x');
    EXPECT_TRUE(makeAbsolutePath(fits));
}

// The text rule that spares the cluster list a full-path call for each entry, against that
// call: below base directories that the system leaves alone, every entry of up to four pieces
// that the rule calls plain comes back from the system exactly as joined.
TEST(PlainRelativePath, IsLeftAsJoinedByTheSystem) {
    const std::string bases[] = {"C:\\base", "C:\\", "\\\\server\\share\\dir",
                                 "C:\\Program Files\\My App 1.0\\caf\xc3\xa9"};
    // Pieces combine into names the system treats specially: "nu" + "l" gives "nul", "CoM" + "1"
    // gives "CoM1".
    const std::string pieces[] = {"a",   "Z9",  "-_", ".", " ",   "..",  "\\",  "/",
                                  "con", "LpT", "nu", "l", "x.y", "aux", "CoM", "1"};
    // Each round appends all 16 pieces to every entry of the round before, so the list grows from
    // 16 to 256, 4096 and 65536 entries.
    std::vector<std::string> entries = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& entry : entries) {
            for (const std::string& piece : pieces) {
                longer.push_back(entry + piece);
            }
        }
        entries.swap(longer);
        for (const std::string& base : bases) {
            for (const std::string& entry : entries) {
                // Only one direction is checked: an entry that is not plain promises nothing about
                // what the system does with it.
                if (!isPlainRelativePath(entry)) {
                    continue;
                }
                const std::string joined = pathBelow(base, entry);
                std::string resolved = joined;
                ASSERT_TRUE(makeAbsolutePath(resolved)) << joined;
                EXPECT_EQ(resolved, joined);
            }
        }
    }
}

TEST(ModuleFilePath, IsTheFullPathOfTheRunningProgram) {
    std::string path = moduleFilePath();
    // "unit_win.exe" has 12 characters.
    EXPECT_EQ(path.substr(path.size() - 12), "unit_win.exe");
    EXPECT_EQ(path[1], ':');
}

TEST(CurrentDirectory, GrowsToFitALongDirectory) {
    ScopedTempDir dir;
    // Three levels of 120 characters and two backslashes make 362 below the temporary directory:
    // more than MAX_PATH, though each name alone is short enough.
    std::string deep =
        dir / (std::string(120, 'a') + "\\" + std::string(120, 'b') + "\\" + std::string(120, 'c'));
    std::filesystem::create_directories(deep);
    // Saved by hand, since a ScopedCurrentDirectory that cannot switch fails the test, where a
    // skip is wanted.
    std::string previous = processCurrentDirectory();
    if (!SetCurrentDirectoryA(deep.c_str())) {
        GTEST_SKIP() << "this system cannot make a directory of " << deep.size()
                     << " bytes current";
    }
    std::string current;
    EXPECT_TRUE(currentDirectory(current));
    // Restored before the comparison and before dir is destroyed, so that the tree can be removed.
    EXPECT_TRUE(SetCurrentDirectoryA(previous.c_str()));
    EXPECT_EQ(current, deep);
}

TEST(CreateDirectories, CreatesTheLevelsBeforeTheLastBackslash) {
    ScopedTempDir dir;
    ScopedCurrentDirectory inside(dir.path());
    // What follows the last backslash is taken as a file name, so "three" is not created.
    EXPECT_TRUE(createDirectories("one\\two\\three"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "one\\two"));
    EXPECT_FALSE(std::filesystem::exists(dir / "one\\two\\three"));
    // The closing backslash makes "three" a level as well; levels that already exist are no
    // failure.
    EXPECT_TRUE(createDirectories((dir / "one\\two\\three\\").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "one\\two\\three"));
}

TEST(CreateDirectories, FailsOnALevelThatCannotBeCreatedOrDoesNotFit) {
    ScopedTempDir dir;
    dir.write("file", "x");
    // "file" is a regular file, so no directory can be made below it.
    EXPECT_FALSE(createDirectories((dir / "file\\sub\\").c_str()));
    EXPECT_FALSE(createDirectories((dir / std::string(300, 'x') + "\\").c_str()));
}
