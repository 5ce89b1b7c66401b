// Splits a text file's bytes, read whole, into lines. No Windows dependency.
#pragma once

#include <cstddef>
#include <string_view>

namespace config {

// One line as the reader holds it: size bytes at text, followed by a NUL byte. The caller may
// change them (a configuration value is cut out in place) until the next line is read.
struct TextLine {
    char* text = nullptr;
    std::size_t size = 0;
    // A line that holds a NUL byte is not text: as a C string it would say less than the file.
    bool holdsNul = false;

    std::string_view view() const { return {text, size}; }
};

// Hands out the lines of a whole file where they lie in its bytes: no line is gathered from
// pieces or copied, however long it is (a value of default options may be a megabyte).
class LineReader {
public:
    // The size bytes at text, and one byte more after them, which the reader may overwrite: the
    // last line's terminator when the file does not end in a line end.
    LineReader(char* text, std::size_t size);

    // The next line without its line end: LF, CR LF or a lone CR, each replaced by the line's
    // NUL byte. False at the end of the text. A last line without a line end is still a line.
    bool next(TextLine& line);

private:
    char* position;
    char* end;
};

// Removes a UTF-8 byte-order mark from the start of a file's first line: editors write one, and
// it belongs to no key or path.
void dropByteOrderMark(TextLine& line);

} // namespace config
