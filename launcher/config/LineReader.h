// Reads the launcher's text files one whole line at a time. No Windows dependency.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace config {

// Bytes taken from the file at a time: a line may be longer, or span two blocks. A cluster file
// of megabytes is read twice on every launch, and each block is a call into the system.
constexpr std::size_t lineReaderBlockBytes = 32 * 1024;

class LineReader {
public:
    // Reads from file, which stays open and owned by the caller, blockBytes at a time.
    explicit LineReader(std::FILE* file, std::size_t blockBytes = lineReaderBlockBytes);

    // The next line, however long it is, without its line end: LF, CR LF or a lone CR. False
    // when no further line can be read: at the end of the file or on a read error, which the
    // caller tells apart with ferror. A last line without a line end is still a line.
    bool next(std::string& line);

private:
    bool refill();

    std::FILE* file;
    std::vector<char> block;
    std::size_t position = 0;
    std::size_t filled = 0;
    // The last line ended in CR: an LF that follows, perhaps in the next block, belongs to it.
    bool afterCarriageReturn = false;
};

// Removes a UTF-8 byte-order mark from the start of a file's first line: editors write one, and
// it belongs to no key or path.
void dropByteOrderMark(std::string& line);

// False for a line that holds a NUL byte: such a line is not text, and as a C string it would
// say less than the file does.
bool isTextLine(const std::string& line);

} // namespace config
