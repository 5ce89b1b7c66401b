#include "support/Diagnostics.h"

#include "support/ScopedHandle.h"

#include <cstdio>
#include <cstring>
#include <vector>

std::string tracePath;

namespace {

constexpr std::size_t messageBytes = 4096;
constexpr std::size_t systemTextBytes = 512;

// The trace file stays open from the first message to the hand-off, and the path it was opened
// for; opening it for every message cost more than the rest of a traced launch.
ScopedFileHandle traceFile;
std::string traceFilePath;

// Others may read, rename or delete the file while the launch runs. Opened for writing, as the
// runtime's append mode does, so that a device such as CON takes the lines too.
HANDLE openTraceFile(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The bytes a text-mode stream writes for the message and its newline: every LF as CR LF.
std::string traceLine(const char* message) {
    std::string line;
    for (const char* lineFeed; (lineFeed = std::strchr(message, '\n')) != nullptr;
         message = lineFeed + 1) {
        line.append(message, lineFeed);
        line += "\r\n";
    }
    line += message;
    line += "\r\n";
    return line;
}

// One write of the whole line and no buffer of our own: the line is in the file before a dialog
// shows it, and stays there if the process is killed. A file that cannot be opened loses the
// message, and the next message tries again.
void appendToTrace(const char* message) {
    if (!traceFile.valid() || traceFilePath != tracePath) {
        traceFile.reset(openTraceFile(tracePath));
        traceFilePath = tracePath;
    }
    if (traceFile.valid()) {
        std::string line = traceLine(message);
        // At the end of what anyone else has written meanwhile; a device has no end to go to.
        SetFilePointer(traceFile.get(), 0, nullptr, FILE_END);
        DWORD written = 0;
        WriteFile(traceFile.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

// Relative to the start directory, which the launch leaves before its last messages.
std::string resolvedTracePath(const char* path) {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetFullPathNameA(path, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) {
            return path;
        }
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(length);
    }
}

} // namespace

char* systemErrorText(unsigned long code, char* buffer, std::size_t size) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                       FORMAT_MESSAGE_ALLOCATE_BUFFER,
                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<char*>(&text), 0, nullptr);
    std::string firstLine = text ? text : "";
    firstLine = firstLine.substr(0, firstLine.find('\r'));
    std::snprintf(buffer, size, " %s (%lu)", firstLine.c_str(), code);
    LocalFree(text);
    return buffer;
}

void emitMessage(std::optional<unsigned long> systemError, bool showDialog, const char* format,
                 va_list arguments) {
    if (tracePath.empty() && !showDialog) {
        return;
    }
    char message[messageBytes] = {};
    std::vsnprintf(message, sizeof message, format, arguments);
    if (systemError) {
        char systemText[systemTextBytes] = {};
        systemErrorText(*systemError, systemText, sizeof systemText);
        std::size_t used = std::strlen(message);
        std::snprintf(message + used, sizeof message - used, "%s", systemText);
    }
    if (!tracePath.empty()) {
        appendToTrace(message);
    }
    if (showDialog) {
        MessageBoxA(nullptr, message, "Error", MB_OK | MB_ICONERROR);
    }
}

bool traceEnabled() {
    return !tracePath.empty();
}

void traceMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    emitMessage(std::nullopt, false, format, arguments);
    va_end(arguments);
}

void reportFailure(SystemText systemText, Dialog dialog, const char* format, ...) {
    // Read before anything else can overwrite the failing call's error code.
    DWORD lastError = GetLastError();
    va_list arguments;
    va_start(arguments, format);
    emitMessage(systemText == SystemText::appended ? std::optional<unsigned long>(lastError)
                                                   : std::nullopt,
                dialog == Dialog::shown, format, arguments);
    va_end(arguments);
}

void reportSystemError(unsigned long code, Dialog dialog, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    emitMessage(code, dialog == Dialog::shown, format, arguments);
    va_end(arguments);
}

void closeTrace() {
    traceFile.reset();
    traceFilePath.clear();
}

bool hasStartMarker(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--la_start_app") == 0 ||
            std::strcmp(argv[i], "--la_start_au") == 0) {
            return true;
        }
    }
    return false;
}

bool setupTrace(int argc, char** argv, bool truncate) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") != 0) {
            continue;
        }
        if (i + 1 == argc) {
            reportFailure(SystemText::omitted, Dialog::shown,
                          "Argument is missing for \"%s\" option.", "--trace");
            return false;
        }
        // An empty value leaves tracing off.
        tracePath = *argv[i + 1] ? resolvedTracePath(argv[i + 1]) : std::string();
        if (truncate && !hasStartMarker(argc, argv)) {
            // A file that is missing, in use or protected simply gets appended to.
            DeleteFileA(tracePath.c_str());
        }
        return true;
    }
    return true;
}
