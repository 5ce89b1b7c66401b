// The launcher is built twice from the same sources: NAME.exe for the GUI subsystem and its
// console companion NAME.com for the console subsystem. The build gives the sources that differ
// (the error report and the console set-up) LAUNCHER_CONSOLE_SUBSYSTEM=1 for the companion; every
// other source is compiled once and linked into both.
#pragma once

#ifndef LAUNCHER_CONSOLE_SUBSYSTEM
#define LAUNCHER_CONSOLE_SUBSYSTEM 0
#endif

// True in the console companion, which runs in its caller's console with the standard handles
// the caller gave it, and so writes its errors to standard error instead of showing a dialog
// that would hold an unattended script.
inline constexpr bool consoleSubsystem = LAUNCHER_CONSOLE_SUBSYSTEM != 0;
