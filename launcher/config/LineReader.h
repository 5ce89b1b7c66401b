// Reads the launcher's text files one whole line at a time. No Windows dependency.
#pragma once

#include <cstdio>
#include <string>

// Reads the next line of file into line, however long it is, without its line end: LF, CR LF or
// a lone CR. False when no further line can be read: at the end of the file or on a read error,
// which the caller tells apart with ferror. A last line without a line end is still a line.
bool readLine(std::FILE* file, std::string& line);

// Removes a UTF-8 byte-order mark from the start of a file's first line: editors write one, and
// it belongs to no key or path.
void dropByteOrderMark(std::string& line);

// False for a line that holds a NUL byte: such a line is not text, and as a C string it would
// say less than the file does.
bool isTextLine(const std::string& line);
