#include "launcher/config/TextFile.h"

#include "support/ScopedHandle.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class TextFileTest : public ::testing::Test {
protected:
    config::TextFileResult read(const std::string& path) {
        config::FileText content;
        config::TextFileResult result = config::readTextFile(path.c_str(), room, content);
        if (result == config::TextFileResult::read) {
            takeLines(content, path);
        }
        return result;
    }

    void takeLines(const config::FileText& content, const std::string& name) {
        config::forEachTextLine(content, name.c_str(), [this](config::TextLine& line) {
            lines.emplace_back(line.view());
        });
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
    ASSERT_EQ(read(path), config::TextFileResult::read);

    // Only the first line is the start of the file, where a byte-order mark belongs.
    EXPECT_EQ(lines, (std::vector<std::string>{"first",
                                               "\xEF\xBB\xBF"
                                               "kept",
                                               "last"}));
    EXPECT_EQ(trace.lines(), std::vector<std::string>{"Skipping line 2 of \"" + path +
                                                      "\": it holds a NUL byte."});
}

// A line of a megabyte and the last line without a line end lie in the file's bytes as read,
// not copied out.
TEST_F(TextFileTest, HandsOutEveryLineWhereItLiesInTheFile) {
    const std::string value = "default_options=" + std::string(1 << 20, 'o');
    std::string path = directory.write("long.conf", value + "\nnext\nlast");
    config::FileText content;
    ASSERT_EQ(config::readTextFile(path.c_str(), room, content), config::TextFileResult::read);
    ASSERT_EQ(content.size, value.size() + 10);
    std::vector<const char*> where;
    config::forEachTextLine(content, path.c_str(), [&](config::TextLine& line) {
        where.push_back(line.text);
        lines.emplace_back(line.view());
    });
    EXPECT_EQ(lines, (std::vector<std::string>{value, "next", "last"}));
    const char* text = content.text;
    EXPECT_EQ(where,
              (std::vector<const char*>{text, text + value.size() + 1, text + value.size() + 6}));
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

// A stream that cannot tell its size is read on, the room growing, to its end.
TEST_F(TextFileTest, ReadsAStreamOfUnknownSizeToItsEnd) {
    std::string content;
    for (int i = 0; i < 20000; ++i) {
        content += "cluster" + std::to_string(i) + "\n";
    }
    int ends[2] = {};
    ASSERT_EQ(_pipe(ends, static_cast<unsigned>(content.size()), _O_BINARY), 0);
    // Written while it is read, whatever the pipe holds.
    std::thread writer([&] {
        _write(ends[1], content.data(), static_cast<unsigned>(content.size()));
        _close(ends[1]);
    });
    ScopedFile file(_fdopen(ends[0], "rb"));
    config::FileText read;
    const bool whole = file.valid() && config::readWholeStream(file.get(), room, read) ==
                                           config::TextFileResult::read;
    writer.join();
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::string(read.text, read.size), content);
    takeLines(read, "pipe");
    ASSERT_EQ(lines.size(), 20000u);
    EXPECT_EQ(lines.back(), "cluster19999");
}

// A file or stream past the limit is not gathered: what is read of it stops at the limit.
TEST_F(TextFileTest, AStreamPastTheLimitIsNotRead) {
    const std::size_t limit = 1000;
    std::string path = directory.write("etc/app.conf", std::string(limit, '\0'));
    ScopedFile atLimit(std::fopen(path.c_str(), "rb"));
    config::FileText content;
    EXPECT_EQ(config::readWholeStream(atLimit.get(), room, content, limit),
              config::TextFileResult::read);
    EXPECT_EQ(content.size, limit);
    path = directory.write("etc/app.conf", std::string(limit + 1, '\0'));
    ScopedFile pastLimit(std::fopen(path.c_str(), "rb"));
    EXPECT_EQ(config::readWholeStream(pastLimit.get(), room, content, limit),
              config::TextFileResult::tooLarge);

    int ends[2] = {};
    ASSERT_EQ(_pipe(ends, 64 * 1024, _O_BINARY), 0);
    std::thread writer([&] {
        const std::string block(4096, '\0');
        // Ends once the reader has stopped and closed its end.
        while (_write(ends[1], block.data(), static_cast<unsigned>(block.size())) > 0) {
        }
        _close(ends[1]);
    });
    {
        ScopedFile endless(_fdopen(ends[0], "rb"));
        EXPECT_EQ(config::readWholeStream(endless.get(), room, content, 100 * 1024),
                  config::TextFileResult::tooLarge);
        EXPECT_LE(content.size, 100u * 1024 + 1);
    }
    writer.join();
}

// A file may be slow to open or read (a share, a pipe): another launch tracing to the same file
// does not wait for it.
TEST_F(TextFileTest, AFileIsReadWithoutTheTraceTurn) {
    traceMessage("a line before");
    ASSERT_FALSE(trace.turnFree());
    EXPECT_EQ(read(directory.write("etc/app.conf", "line\n")), config::TextFileResult::read);
    EXPECT_TRUE(trace.turnFree());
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
    config::FileText content;
    EXPECT_EQ(config::readWholeStream(file.get(), room, content),
              config::TextFileResult::readError);
}

} // namespace
