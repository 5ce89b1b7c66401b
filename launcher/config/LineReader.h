// Reads the launcher's text files one whole line at a time. No Windows dependency.
#pragma once

#include <cstdio>
#include <string>

// Reads the next line of file into line, however long it is, without its LF or CR LF ending.
// False when no further line can be read: at the end of the file or on a read error, which the
// caller tells apart with ferror. A last line without a line end is still a line.
bool readLine(std::FILE* file, std::string& line);

// Opened in binary mode: readLine handles CR LF itself, and the text mode of the runtime would
// end the file early at a Ctrl-Z byte.
inline std::FILE* openForReading(const char* path) {
    return std::fopen(path, "rb");
}
