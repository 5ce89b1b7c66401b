// The one reader of the launcher's text files, the cluster file and the configuration files.
// What a failure means differs between them, so each caller reports it in its own way.
#pragma once

#include "launcher/config/LineReader.h"

#include <cstddef>
#include <cstdio>
#include <functional>

namespace config {

enum class TextFileResult { read, cannotOpen, readError };

// How much of a file is taken from the disk at a time. A configuration file whole, in one block
// of its size, so that no line of it (a value of default options may be a megabyte) is gathered
// from pieces. The cluster file, which may hold megabytes of short lines, a fixed block at a
// time: a block of its size, freed once read, would leave a hole in the address space below the
// clusters value made meanwhile.
enum class FileBlocks { whole, fixed };

// The line lies in the reader's buffer, which the handler may change, until it returns.
using TextLineHandler = std::function<void(TextLine& line)>;
// Told before the first line, when the stream can tell, the bytes of the file and its lines when
// each ends in LF or CR LF (counted in a first pass over the file): for sizing what is built
// from the lines, never for their text.
using TextSizeHandler = std::function<void(std::size_t bytes, std::size_t lines)>;

// Hands each text line of the open stream to take, in file order and without its line end. The
// first line loses a byte-order mark; a line that holds a NUL byte is traced (with name, the
// file's path) and skipped. A stream that cannot tell its size (a pipe, a device) is read in
// fixed blocks. False on a read error, after the lines read before it (none when the error comes
// in the first pass that expect asks for, or while the stream's size is asked).
bool readTextLines(std::FILE* file, const char* name, FileBlocks blocks,
                   const TextLineHandler& take, const TextSizeHandler& expect = nullptr);

// Opens the file at path and reads it so.
TextFileResult readTextFile(const char* path, FileBlocks blocks, const TextLineHandler& take,
                            const TextSizeHandler& expect = nullptr);

} // namespace config
