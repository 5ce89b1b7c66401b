// The launcher's only diagnostic channel: the trace file named by "--trace" and the "Error"
// dialog. Nothing is ever written to a console, standard output or standard error.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#if defined(__MINGW32__)
#define LAUNCHER_PRINTF(formatIndex, firstArgument)                                                \
    __attribute__((format(__MINGW_PRINTF_FORMAT, formatIndex, firstArgument)))
#else
#define LAUNCHER_PRINTF(formatIndex, firstArgument)                                                \
    __attribute__((format(printf, formatIndex, firstArgument)))
#endif

// Path of the trace file as the command line gave it; empty while tracing is off.
extern std::string tracePath;

// Formats the message once, optionally appends " <system text> (<code>)" for the last Windows
// error, appends it as one line to the trace file and optionally shows it in a dialog.
void emitMessage(bool appendSystemError, bool showDialog, const char* format, va_list arguments)
    LAUNCHER_PRINTF(3, 0);

void traceMessage(const char* format, ...) LAUNCHER_PRINTF(1, 2);
void reportFailure(bool appendSystemError, bool showDialog, const char* format, ...)
    LAUNCHER_PRINTF(3, 4);

// " <first line of the system's text> (<code>)" for the calling thread's last error.
char* systemErrorText(char* buffer, std::size_t size);

// Handles "--trace FILE": false (after a dialog) when the option has no value.
bool setupTrace(int argc, char** argv, bool truncate);

// True when "--la_start_app" or "--la_start_au" is among the arguments.
bool hasStartMarker(int argc, char** argv);
