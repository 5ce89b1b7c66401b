// The launcher's only diagnostic channel: the trace file named by "--trace" and the "Error"
// dialog, whose text the console companion NAME.com writes to standard error instead. Nothing
// else is ever written to a console, standard output or standard error.
//
// A report names its two choices at the call:
//   SystemText::appended  the message ends in " <system text> (<code>)" of the failure
//   SystemText::omitted   the message alone
//   Dialog::shown         written to the trace and shown in the "Error" dialog (the companion:
//                         on standard error)
//   Dialog::none          written to the trace only
#pragma once

#include <cstdarg>
#include <cstddef>
#include <optional>
#include <string>

struct LaunchOptions;

#if defined(__MINGW32__)
#define LAUNCHER_PRINTF(formatIndex, firstArgument)                                                \
    __attribute__((format(__MINGW_PRINTF_FORMAT, formatIndex, firstArgument)))
#else
#define LAUNCHER_PRINTF(formatIndex, firstArgument)                                                \
    __attribute__((format(printf, formatIndex, firstArgument)))
#endif

enum class SystemText { omitted, appended };
enum class Dialog { none, shown };

// Path of the trace file, made absolute against the start directory; empty while tracing is off.
extern std::string tracePath;

// Formats the message once, appends " <system text> (<code>)" when a system error code is
// given, appends it as one line to the trace file and optionally shows it in a dialog.
void emitMessage(std::optional<unsigned long> systemError, bool showDialog, const char* format,
                 va_list arguments) LAUNCHER_PRINTF(3, 0);

void traceMessage(const char* format, ...) LAUNCHER_PRINTF(1, 2);

// True while tracing is on: what only a trace line shows is worth computing only then.
bool traceEnabled();
// With SystemText::appended, the system text is that of the calling thread's last error, read
// before anything else runs: callers report directly after the failing call.
void reportFailure(SystemText systemText, Dialog dialog, const char* format, ...)
    LAUNCHER_PRINTF(3, 4);
// For a failure whose code comes as a value (a registry status, a limit of the launcher's own).
void reportSystemError(unsigned long code, Dialog dialog, const char* format, ...)
    LAUNCHER_PRINTF(3, 4);
// Where every allocation of the launcher's own ends when the system has no memory left, and a
// check of the standard library that the launcher's code failed: said like any other failure,
// then the process exits with -1. A report that itself runs out of memory ends the process at
// once.
[[noreturn]] void reportOutOfMemory();
[[noreturn]] void reportInternalError(const char* what);

// " <first line of the system's text> (<code>)" for a Windows error code.
char* systemErrorText(unsigned long code, char* buffer, std::size_t size);

// Acts on "--trace FILE": false (after a dialog) when the option has no value. A fresh trace
// (truncate) is not started when a start marker was given.
bool setupTrace(const LaunchOptions& options, bool truncate);

// Closes the trace file, which stays open between messages: the platform is given the same
// "--trace" option and may write to the file itself. A later message opens it again.
void closeTrace();

// Gives up the trace file's turn before a step that may wait long (a file read, the library
// load): other launches tracing into the same file go on writing meanwhile.
void endTraceTurn();
