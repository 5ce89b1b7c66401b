#include "support/ErrorOutput.h"

#include "support/Text.h"
#include "support/WinApi.h"

#include <string>
#include <vector>

namespace {

// A console shows UTF-16 whatever its code page, so the UTF-8 message keeps its characters; a
// file or pipe gets the message's own bytes.
bool writeToConsoleHandle(HANDLE handle, const std::string& line) {
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode)) {
        return false;
    }
    int size = static_cast<int>(line.size());
    int length = MultiByteToWideChar(CP_UTF8, 0, line.data(), size, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    std::vector<wchar_t> wide(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, line.data(), size, wide.data(), length);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

} // namespace

// One line of standard error; nothing when the caller gave none.
void showError(const char* message) {
    HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    if (standardError == nullptr || standardError == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string line = textModeLine(message);
    if (!writeToConsoleHandle(standardError, line)) {
        DWORD written = 0;
        WriteFile(standardError, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}
