// The process's current directory, read whole. Header-only, so that the platform libraries of
// the demo and the tests read it the same way without linking the launcher's code.
#pragma once

#include "support/WinApi.h"

#include <string>
#include <vector>

// However long it is; false when it cannot be read.
inline bool currentDirectory(std::string& directory) {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) {
            return false;
        }
        if (length < buffer.size()) {
            directory.assign(buffer.data(), length);
            return true;
        }
        // Too small: length is the size needed, terminator included.
        buffer.resize(length);
    }
}

// The same, empty when it cannot be read.
inline std::string currentDirectory() {
    std::string directory;
    currentDirectory(directory);
    return directory;
}
