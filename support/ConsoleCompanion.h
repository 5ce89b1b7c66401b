// What the console companion NAME.com does where the GUI launcher shows a dialog or takes a
// console: it already runs in its caller's console, with the standard handles the caller set.
#pragma once

#include "support/ConsoleArguments.h"

// The error's text as one line of standard error; nothing when the caller gave none.
void writeErrorLine(const char* message);

// The console step of the companion for a valid request: "--console suppress" leaves the
// caller's console, "--console new" takes one of its own, and otherwise the caller's console
// and handles stay as they are ("--la_ppid" is only traced and passed on).
void applyCompanionConsole(const ConsoleRequest& request);
