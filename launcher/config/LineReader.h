// Reads the launcher's text files one whole line at a time. No Windows dependency.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace config {

// Bytes taken from the file at a time: a line may be longer, or span two blocks. A cluster file
// of megabytes is read twice on every launch, and each block is a call into the system.
constexpr std::size_t lineReaderBlockBytes = 32 * 1024;

// One line as the reader holds it: size bytes at text, followed by a NUL byte. The caller may
// change them (a configuration value is cut out in place) until the next line is read.
struct TextLine {
    char* text = nullptr;
    std::size_t size = 0;
    // A line that holds a NUL byte is not text: as a C string it would say less than the file.
    bool holdsNul = false;

    std::string_view view() const { return {text, size}; }
};

class LineReader {
public:
    // Reads from file, which stays open and owned by the caller, blockBytes at a time.
    explicit LineReader(std::FILE* file, std::size_t blockBytes = lineReaderBlockBytes);
    // Reads into the caller's block of blockBytes, which outlives the reader.
    LineReader(std::FILE* file, char* block, std::size_t blockBytes);

    // The next line, however long it is, without its line end: LF, CR LF or a lone CR. False
    // when no further line can be read: at the end of the file or on a read error, which the
    // caller tells apart with ferror. A last line without a line end is still a line.
    bool next(TextLine& line);

private:
    bool refill();

    std::FILE* file;
    // Left uninitialised: the file is read over it.
    std::unique_ptr<char[]> ownBlock;
    char* block;
    std::size_t blockBytes;
    std::size_t position = 0;
    std::size_t filled = 0;
    // The last line ended in CR: an LF that follows, perhaps in the next block, belongs to it.
    bool afterCarriageReturn = false;
    // A line that spans blocks, gathered here; any other is handed out where it lies in block.
    std::string spanning;
};

// Removes a UTF-8 byte-order mark from the start of a file's first line: editors write one, and
// it belongs to no key or path.
void dropByteOrderMark(TextLine& line);

} // namespace config
