#include "launcher/config/TextFile.h"

#include "support/ScopedHandle.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <string>
#include <vector>

namespace {

class TextFileTest : public ::testing::Test {
protected:
    // Whole into the fixture's room, or a fixed block at a time.
    config::TextFileResult read(const std::string& path, bool whole = true) {
        const auto take = [this](config::TextLine& line) { lines.emplace_back(line.view()); };
        return whole ? config::readTextFile(path.c_str(), room, take)
                     : config::readTextFile(path.c_str(), take);
    }

    config::WholeFileRoom room;

    ScopedTempDir directory;
    TraceCapture trace{directory};
    std::vector<std::string> lines;
};

TEST_F(TextFileTest, GivesTheTextLinesOfTheFile) {
    static const char content[] = "\xEF\xBB\xBF"
                                  "first\r\n"
                                  "nul\0byte\n"
                                  "\xEF\xBB\xBF"
                                  "kept\n"
                                  "last";
    std::string path = directory.write("text.conf", std::string(content, sizeof content - 1));
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        lines.clear();
        trace.clear();
        ASSERT_EQ(read(path, whole), config::TextFileResult::read);

        // Only the first line is the start of the file, where a byte-order mark belongs.
        EXPECT_EQ(lines, (std::vector<std::string>{"first",
                                                   "\xEF\xBB\xBF"
                                                   "kept",
                                                   "last"}));
        EXPECT_EQ(trace.lines(), std::vector<std::string>{"Skipping line 2 of \"" + path +
                                                          "\": it holds a NUL byte."});
    }
}

// Whole or a fixed block at a time, a line longer than the fixed block comes back as one line.
TEST_F(TextFileTest, ReadsALongLineWholeInEitherWay) {
    const std::string value =
        "default_options=" + std::string(3 * config::lineReaderBlockBytes, 'o');
    std::string path = directory.write("long.conf", value + "\nnext\n");
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        lines.clear();
        ASSERT_EQ(read(path, whole), config::TextFileResult::read);
        EXPECT_EQ(lines, (std::vector<std::string>{value, "next"}));
    }
}

// A second file that fits is read into the pages of the first; a larger one gets room of its
// size.
TEST_F(TextFileTest, ReadsTheNextFileIntoTheSameRoom) {
    const std::string first = directory.write("first.conf", std::string(100000, 'a') + "\n");
    const std::string second = directory.write("second.conf", "b\n");
    const std::string third = directory.write("third.conf", std::string(300000, 'c'));
    ASSERT_EQ(read(first), config::TextFileResult::read);
    char* pages = room.take(1);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(read(second), config::TextFileResult::read);
    EXPECT_EQ(room.take(1), pages);
    ASSERT_EQ(read(third), config::TextFileResult::read);
    EXPECT_EQ(lines,
              (std::vector<std::string>{std::string(100000, 'a'), "b", std::string(300000, 'c')}));
    room.release();
    EXPECT_EQ(room.take(0), nullptr);
}

// Before the first line: the file's bytes and its LF bytes plus one.
TEST_F(TextFileTest, TellsTheSizeOfTheFileBeforeItsLines) {
    const std::string content = "a\r\nbb\n\nlast" + std::string(10000, 'x');
    std::string path = directory.write("sized.conf", content);
    std::vector<std::size_t> told;
    const auto take = [&](config::TextLine&) { told.push_back(0); };
    const auto expect = [&](std::size_t bytes, std::size_t lineCount) {
        told.insert(told.end(), {bytes, lineCount});
    };
    ASSERT_EQ(config::readTextFile(path.c_str(), take, expect), config::TextFileResult::read);
    EXPECT_EQ(told, (std::vector<std::size_t>{content.size(), 4, 0, 0, 0, 0}));
}

TEST_F(TextFileTest, AMissingFileCannotBeOpened) {
    EXPECT_EQ(read(directory / "absent.conf"), config::TextFileResult::cannotOpen);
    EXPECT_TRUE(lines.empty());
}

// A stream over a directory opens, and fails on its first read.
TEST_F(TextFileTest, AReadErrorIsNoEndOfFile) {
    std::string path = directory.makeDirectory("etc");
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The stream owns the handle from here on.
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    ASSERT_NE(descriptor, -1);
    ScopedFile file(_fdopen(descriptor, "rb"));
    ASSERT_TRUE(file.valid());
    EXPECT_FALSE(
        config::readTextLines(file.get(), path.c_str(), room,
                              [this](config::TextLine& line) { lines.emplace_back(line.view()); }));
    EXPECT_TRUE(lines.empty());
}

} // namespace
