// The launcher's own options, read in one place apart from Windows: what "--trace", the start
// markers, "--console", "--la_ppid", "--userdir" and "--cachedir" ask for, with the error each
// can have. The launch steps act on the result and never scan the arguments themselves.
#pragma once

#include "support/ConsoleArguments.h"
#include "support/DirectoryKind.h"

#include <vector>

// One "--userdir" or "--cachedir", in the order of the command line.
struct DirectoryArgument {
    DirectoryKind option;
    // Null when the option is the last argument.
    const char* value;
};

struct LaunchOptions {
    // The first "--trace": whether there is one, and its value (null when it is the last
    // argument).
    bool trace = false;
    const char* traceValue = nullptr;
    // "--la_start_app" or "--la_start_au" anywhere, also as another option's value.
    bool startMarker = false;
    ConsoleRequest console;
    // Read from the arguments the platform receives, that is without a valid "--console" pair:
    // a value follows its option there, and a "--userdir" value that reads "--cachedir" is both.
    std::vector<DirectoryArgument> directories;
};

// "--trace", the markers and the first "--console" or "--la_ppid" are recognised at every
// position, values of other options included. A valid "--console" pair is taken out of the
// vector: the later arguments move down by two and argc drops by 2, while the pair itself moves
// behind the new end, so an array that owns its strings still holds each of them once.
LaunchOptions readLaunchOptions(int& argc, char** argv);

const char* directoryOptionName(DirectoryKind option);
