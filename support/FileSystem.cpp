#include "support/FileSystem.h"

#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"

#include <cstdlib>
#include <vector>

namespace {

// The first match of path, when there is one.
bool findFirst(const char* path, WIN32_FIND_DATAA& found) {
    found = WIN32_FIND_DATAA{};
    ScopedFindHandle search(FindFirstFileA(path, &found));
    return search.valid();
}

// A drive such as "C:" cannot be created and reports access denied rather than "already exists".
bool isExistingDirectory(const char* path) {
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        return true;
    }
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Bytes that are no text in the process code page would reach the file system replaced by
// another character, naming a path other than the one written.
bool isValidInCodePage(const std::string& text) {
    return text.empty() || MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                               static_cast<int>(text.size()), nullptr, 0) != 0;
}

} // namespace

bool directoryExists(const char* path) {
    WIN32_FIND_DATAA found;
    if (!findFirst(path, found)) {
        traceMessage("Dir \"%s\" does not exist", path);
        return false;
    }
    traceMessage("Dir \"%s\" exists", path);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool fileExists(const char* path) {
    WIN32_FIND_DATAA found;
    if (!findFirst(path, found)) {
        traceMessage("File \"%s\" does not exist", path);
        return false;
    }
    traceMessage("File \"%s\" exists", path);
    return true;
}

bool makeAbsolutePath(std::string& path, std::size_t capacity) {
    // A path is refused rather than cut: a cut-off path would name another directory.
    if (path.size() >= maxPathBytes || !isValidInCodePage(path)) {
        return false;
    }
    std::string source = path;
    for (char& c : source) {
        if (c == '/') {
            c = '\\';
        }
    }
    std::vector<char> absolute(capacity);
    if (!_fullpath(absolute.data(), source.c_str(), capacity)) {
        return false;
    }
    path = absolute.data();
    return true;
}

std::string moduleFilePath() {
    // The allocation base of the region holding our own code is the executable's module handle.
    static const int anchor = 0;
    MEMORY_BASIC_INFORMATION region = {};
    VirtualQuery(&anchor, &region, sizeof region);
    HMODULE module = static_cast<HMODULE>(region.AllocationBase);
    std::vector<char> buffer(maxPathBytes);
    for (;;) {
        DWORD length = GetModuleFileNameA(module, buffer.data(), buffer.size());
        if (length < buffer.size() - 1) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool createDirectories(const char* path) {
    traceMessage("Creating directory \"%s\"", path);
    std::string text = path;
    for (std::string::size_type slash = text.find('\\'); slash != std::string::npos;
         slash = text.find('\\', slash + 1)) {
        std::string level = text.substr(0, slash);
        // A level that does not fit is refused, never cut to another directory's name.
        if (level.size() >= maxPathBytes) {
            reportSystemError(ERROR_FILENAME_EXCED_RANGE, false, "Failed to create directory %s",
                              level.c_str());
            return false;
        }
        if (!CreateDirectoryA(level.c_str(), nullptr) && !isExistingDirectory(level.c_str())) {
            reportFailure(true, false, "Failed to create directory %s", level.c_str());
            return false;
        }
    }
    return true;
}
