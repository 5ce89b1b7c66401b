#include "support/Diagnostics.h"

#include "support/ScopedHandle.h"

#include <cstdio>
#include <cstring>

std::string tracePath;

namespace {

constexpr std::size_t messageBytes = 4096;
constexpr std::size_t systemTextBytes = 512;

void appendToTrace(const char* message) {
    ScopedFile trace(std::fopen(tracePath.c_str(), "a"));
    if (trace.valid()) {
        // Written whole: formatting "%s\n" into a file stream goes a library call per character.
        std::fputs(message, trace.get());
        std::fputc('\n', trace.get());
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

void traceMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    emitMessage(std::nullopt, false, format, arguments);
    va_end(arguments);
}

void reportFailure(bool appendSystemError, bool showDialog, const char* format, ...) {
    // Read before anything else can overwrite the failing call's error code.
    DWORD lastError = GetLastError();
    va_list arguments;
    va_start(arguments, format);
    emitMessage(appendSystemError ? std::optional<unsigned long>(lastError) : std::nullopt,
                showDialog, format, arguments);
    va_end(arguments);
}

void reportSystemError(unsigned long code, bool showDialog, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    emitMessage(code, showDialog, format, arguments);
    va_end(arguments);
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
            reportFailure(false, true, "Argument is missing for \"%s\" option.", "--trace");
            return false;
        }
        tracePath = argv[i + 1];
        if (truncate && !hasStartMarker(argc, argv)) {
            // A file that is missing, in use or protected simply gets appended to.
            DeleteFileA(tracePath.c_str());
        }
        return true;
    }
    return true;
}
