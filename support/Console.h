// Console attachment. The launcher NAME.exe is a GUI program and has no console unless it takes
// one (Console-gui.cpp); its console companion NAME.com already runs in its caller's console,
// with the standard handles the caller set (Console-companion.cpp). Each executable links one
// of the two; the helpers here serve both.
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
// otherwise the launcher attaches to the parent's console, writes notice there and sets
// parentPid to the parent's process id, and the companion keeps its caller's. False (after a
// dialog) only when the command line is wrong.
bool setupConsole(const ConsoleRequest& request, std::uint32_t& parentPid, const char* notice);

// The console the platform runs in, set right before the hand-off. The companion leaves its
// caller's console here, not in setupConsole, for "--console suppress" and "--console new", so
// that every report of the launch reaches the standard error its caller gave it; the launcher
// has done all in setupConsole.
void enterPlatformConsole(const ConsoleRequest& request);

// Reports what is wrong in the console options; true when nothing is.
bool consoleRequestValid(const ConsoleRequest& request);
bool findParentProcessId(std::uint32_t& parentPid);
void useUtf8Console();
void writeToConsole(const char* text);
bool hasConsoleWindow();
