// Console attachment: the launcher is a GUI program and has no console unless it takes one; its
// console companion runs in its caller's console (support/ConsoleCompanion.h).
#pragma once

#include <cstdint>

struct ConsoleRequest;

// Written to the parent's console after attaching to it.
inline constexpr char consoleNotice[] =
    "\n\nThe launcher has determined that the parent process has a console and will reuse it "
    "for its own console output.\n"
    "Closing the console will result in termination of the running program.\n"
    "Use '--console suppress' to suppress console output.\n"
    "Use '--console new' to create a separate console window.\n";

// Acts on "--console new|suppress" (already taken out of the arguments) and "--la_ppid PID";
// otherwise attaches to the parent's console, writes notice there and sets parentPid to the
// parent's process id. False (after a dialog) only when the command line is wrong.
bool setupConsole(const ConsoleRequest& request, std::uint32_t& parentPid, const char* notice);

bool findParentProcessId(std::uint32_t& parentPid);
void useUtf8Console();
void writeToConsole(const char* text);
bool hasConsoleWindow();
