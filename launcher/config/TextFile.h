// The one reader of the launcher's text files, the cluster file and the configuration files.
// What a failure means differs between them, so each caller reports it in its own way.
#pragma once

#include "launcher/config/LineReader.h"
#include "support/ScopedHandle.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace config {

enum class TextFileResult { read, cannotOpen, readError };

// Room for files read whole, in one block of their size: no line of a configuration file (a
// value of default options may be a megabyte) is then gathered from pieces. The room is taken
// from the top of the address space, so that the hole it leaves once freed is not below the
// values made from the file, and kept from one file to the next by a caller that reads several
// in turn: a second file is read into the pages of the first, where fresh pages would cost a
// page fault each.
class WholeFileRoom {
public:
    // At least bytes of room, the pages given before while they suffice; null when the system
    // has none.
    char* take(std::size_t bytes);
    void release();
    // True when text lies in the room, with its offset from the start of the room, which is that
    // of the file read into it.
    bool holds(const char* text, std::size_t& offset) const;

private:
    ScopedVirtualMemory memory;
    std::size_t size = 0;
};

// The line lies in the reader's buffer, which the handler may change, until it returns.
using TextLineHandler = std::function<void(TextLine& line)>;
// Told before the first line, when the stream can tell, the bytes of the file and its lines when
// each ends in LF or CR LF (counted in a first pass over the file): for sizing what is built
// from the lines, never for their text.
using TextSizeHandler = std::function<void(std::size_t bytes, std::size_t lines)>;

// Hands each text line of the open stream to take, in file order and without its line end, read
// a fixed block at a time (the cluster file, which may hold megabytes of short lines: the
// clusters value is made while it is read). The first line loses a byte-order mark; a line that
// holds a NUL byte is traced (with name, the file's path) and skipped. False on a read error,
// after the lines read before it (none when the error comes in the first pass that expect asks
// for).
bool readTextLines(std::FILE* file, const char* name, const TextLineHandler& take,
                   const TextSizeHandler& expect = nullptr);

// The same, the stream read whole into room; a stream that cannot tell its size (a pipe, a
// device), or when the system has no room, a fixed block at a time.
bool readTextLines(std::FILE* file, const char* name, WholeFileRoom& room,
                   const TextLineHandler& take);

// Open the file at path and read it so.
TextFileResult readTextFile(const char* path, const TextLineHandler& take,
                            const TextSizeHandler& expect = nullptr);
TextFileResult readTextFile(const char* path, WholeFileRoom& room, const TextLineHandler& take);

// The bytes.size() bytes of the file at path from offset on, into bytes: a part of a file read
// before, read again where it lies. False when the file cannot be opened or holds fewer.
bool readFilePart(const char* path, std::size_t offset, std::string& bytes);

} // namespace config
