// The bytes of a file, for the test programs that read what the tests wrote for them.
#pragma once

#include <cstdio>
#include <string>

// False when the file cannot be opened.
inline bool readWholeFile(const wchar_t* path, std::string& content) {
    std::FILE* file = _wfopen(path, L"rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[4096];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        content.append(chunk, count);
    }
    std::fclose(file);
    return true;
}
