// The one reader of the launcher's text files, the cluster file and the configuration files:
// each is read whole into one block of its size and its lines are handed out where they lie.
// What a failure means differs between them, so each caller reports it in its own way.
#pragma once

#include "launcher/config/LineReader.h"
#include "support/ScopedHandle.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <utility>

namespace config {

enum class TextFileResult { read, cannotOpen, readError, tooLarge };

// No file of the launcher's comes near: a cluster file of a hundred thousand entries, or default
// options of a megabyte, are a few megabytes. A larger one (a line without end, a device that
// never ends) is not read: gathered whole, it would take the launch's memory and time.
constexpr std::size_t maxTextFileBytes = 64 * 1024 * 1024;

// Room for the files read whole. The room is taken from the top of the address space, so that
// the hole it leaves once freed is not below the values made from the files, and kept from one
// file to the next by a caller that reads several in turn: a second file is read into the pages
// of the first, where fresh pages would cost a page fault each.
class WholeFileRoom {
public:
    WholeFileRoom() = default;
    // The pages go with the room; the one moved from has none.
    WholeFileRoom(WholeFileRoom&& other) noexcept
        : memory(std::move(other.memory)), size(std::exchange(other.size, 0)) {}

    // At least bytes of room, the pages given before while they suffice, with the first kept
    // bytes of what the room held; null when the system has none.
    char* take(std::size_t bytes, std::size_t kept = 0);
    void release();
    // True when text lies in the room, with its offset from the start of the room, which is that
    // of the file read into it.
    bool holds(const char* text, std::size_t& offset) const;

private:
    ScopedVirtualMemory memory;
    std::size_t size = 0;
};

// A file's bytes as read into the room: size bytes at text and one byte to spare after them,
// which the line reader may overwrite.
struct FileText {
    char* text = nullptr;
    std::size_t size = 0;
};

// Reads the stream from its position to its end into room, in one read when the stream can
// tell its size. A read error, or no room in the system for the bytes, is a readError; a
// stream of more than limit bytes is tooLarge, and no more of it is read.
TextFileResult readWholeStream(std::FILE* file, WholeFileRoom& room, FileText& content,
                               std::size_t limit = maxTextFileBytes);

// Opens the file at path and reads it so.
TextFileResult readTextFile(const char* path, WholeFileRoom& room, FileText& content);

// The line lies in the file's bytes, which the handler may change, until it returns.
using TextLineHandler = std::function<void(TextLine& line)>;

// Hands each text line of content to take, in file order and without its line end. The first
// line loses a byte-order mark; a line that holds a NUL byte is traced (with name, the file's
// path) and skipped.
void forEachTextLine(const FileText& content, const char* name, const TextLineHandler& take);

// Reads size bytes of the file at path from offset on into bytes; false unless all of them are
// read.
bool readFilePart(const char* path, std::size_t offset, char* bytes, std::size_t size);

} // namespace config
