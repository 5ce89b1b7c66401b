// The demo platform library: drop it in as PLATFORM\lib\qvexec.dll (the launcher's
// PLATFORM_LIBRARY), built for the launcher's architecture, to see what the launcher
// hands over. It writes a report of its arguments, the help text and its current directory
//   - to the console, when the process has one (attached or created by the launcher), and
//   - to FILE, when its arguments hold "--report FILE" (a relative FILE is taken against the
//     current directory, which the launcher has made the installation's base directory).
// It returns 0, or 1 when "--report" has no value or its file cannot be written.
#include "launcher/handoff/StartPlatform.h"
#include "support/CurrentDirectory.h"
#include "support/ScopedHandle.h"
#include "support/WinApi.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

constexpr char reportOption[] = "--report";

// The launcher's texts are UTF-8; the wide forms make console and file output independent of
// the code pages in force.
std::wstring wideFromUtf8(const std::string& text) {
    if (text.empty()) {
        return std::wstring();
    }
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], length);
    return wide;
}

// Shows an argument so that empty ones, blanks at the ends and line breaks can be seen.
std::string quoted(const char* text) {
    if (text == nullptr) {
        return "(null)";
    }
    std::string result = "\"";
    for (const char* cursor = text; *cursor != '\0'; ++cursor) {
        switch (*cursor) {
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        default:
            result += *cursor;
        }
    }
    return result + "\"";
}

std::string buildReport(int argc, char** argv, const char* helpText) {
    std::string report = "startPlatform received " + std::to_string(argc) + " arguments:\n";
    for (int index = 0; index < argc; ++index) {
        report += "  [" + std::to_string(index) + "] " + quoted(argv[index]) + "\n";
    }
    std::size_t helpLength = helpText ? std::strlen(helpText) : 0;
    report += "Help text (" + std::to_string(helpLength) + " bytes):\n";
    report += helpText ? helpText : "";
    report += "Current directory: " + currentDirectory() + "\n";
    return report;
}

void writeToConsole(const std::string& report) {
    ScopedFileHandle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         0, nullptr));
    if (!console.valid()) {
        return;
    }
    std::wstring wide = wideFromUtf8(report);
    DWORD written = 0;
    WriteConsoleW(console.get(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

bool writeToFile(const char* path, const std::string& report) {
    FILE* file = _wfopen(wideFromUtf8(path).c_str(), L"wb");
    if (file == nullptr) {
        return false;
    }
    bool written = std::fwrite(report.data(), 1, report.size(), file) == report.size();
    return std::fclose(file) == 0 && written;
}

// The value of the first "--report", or null when there is none; "missing" when it is last.
const char* reportPath(int argc, char** argv, bool& missing) {
    missing = false;
    for (int index = 0; index < argc; ++index) {
        if (argv[index] != nullptr && std::strcmp(argv[index], reportOption) == 0) {
            missing = index + 1 == argc;
            return missing ? nullptr : argv[index + 1];
        }
    }
    return nullptr;
}

} // namespace

extern "C" __declspec(dllexport) int startPlatform(int argc, char** argv, const char* helpText) {
    std::string report = buildReport(argc, argv, helpText);
    writeToConsole(report);
    bool missing = false;
    const char* path = reportPath(argc, argv, missing);
    if (missing) {
        writeToConsole("--report needs a file name.\n");
        return 1;
    }
    if (path != nullptr && !writeToFile(path, report)) {
        writeToConsole("Cannot write the report to " + quoted(path) + ".\n");
        return 1;
    }
    return 0;
}
static_assert(std::is_same_v<decltype(&startPlatform), StartPlatformFunction>,
              "the entry point must match the launcher's declaration");
