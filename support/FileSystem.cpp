#include "support/FileSystem.h"

#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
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

// Whether text, valid in the process code page, fits within limit UTF-16 units, counted by the
// system's own conversion, whatever the code page. Bytes that are no text there would reach the
// file system replaced by another character, naming a path other than the one written.
bool fitsInCodePage(std::string_view text, std::size_t limit) {
    if (text.empty()) {
        return limit > 0;
    }
    if (text.size() > limit * 4) {
        return false; // no conversion of a text no limit can hold
    }
    const int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                          static_cast<int>(text.size()), nullptr, 0);
    return units != 0 && static_cast<std::size_t>(units) < limit;
}

// UTF-16 text in the process code page, in which every narrow path of the launcher is.
std::string narrowText(const wchar_t* text, int length) {
    if (length == 0) {
        return std::string();
    }
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, &narrow[0], bytes, nullptr, nullptr);
    return narrow;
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
    if (!fitsInCodePage(path, maxPathUnits)) {
        return false;
    }
    // On the stack: the launcher resolves every cluster entry through here. Room for the bytes
    // of any path within the limit, which the system counts in UTF-16 units.
    std::array<char, maxPathTextBytes> source = {};
    std::replace_copy(path.begin(), path.end(), source.begin(), '/', '\\');
    std::array<char, maxPathTextBytes> absolute;
    if (!_fullpath(absolute.data(), source.data(), absolute.size()) ||
        !fitsInCodePage(absolute.data(), std::min(capacity, maxPathUnits))) {
        return false;
    }
    path.assign(absolute.data());
    return true;
}

// Read in UTF-16 and converted once: the narrow function writes whole characters only, so under
// UTF-8 a path cut short can come back with a length below the buffer's size and no error.
std::string moduleFilePath() {
    // The allocation base of the region holding our own code is the executable's module handle.
    static const int anchor = 0;
    MEMORY_BASIC_INFORMATION region = {};
    VirtualQuery(&anchor, &region, sizeof region);
    HMODULE module = static_cast<HMODULE>(region.AllocationBase);
    std::vector<wchar_t> wide(maxPathUnits);
    DWORD length = 0;
    // A result that fills the buffer may be cut: only a shorter one is the whole path.
    while ((length = GetModuleFileNameW(module, wide.data(), static_cast<DWORD>(wide.size()))) ==
           wide.size()) {
        wide.resize(wide.size() * 2);
    }
    return narrowText(wide.data(), static_cast<int>(length));
}

bool createDirectories(const char* path) {
    traceMessage("Creating directory \"%s\"", path);
    std::string text = path;
    for (std::string::size_type slash = text.find('\\'); slash != std::string::npos;
         slash = text.find('\\', slash + 1)) {
        std::string level = text.substr(0, slash);
        // A level that does not fit is refused, never cut to another directory's name.
        if (!fitsInCodePage(level, maxPathUnits)) {
            reportSystemError(ERROR_FILENAME_EXCED_RANGE, Dialog::none,
                              "Failed to create directory %s", level.c_str());
            return false;
        }
        if (!CreateDirectoryA(level.c_str(), nullptr) && !isExistingDirectory(level.c_str())) {
            reportFailure(SystemText::appended, Dialog::none, "Failed to create directory %s",
                          level.c_str());
            return false;
        }
    }
    return true;
}
