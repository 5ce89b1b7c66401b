#include "support/Console.h"

#include "support/ConsoleArguments.h"
#include "support/Diagnostics.h"
#include "support/WinApi.h"

// "--console suppress" leaves the caller's console and "--console new" takes one of its own;
// otherwise the caller's console and handles stay as they are, and "--la_ppid" is only traced
// and passed on: attaching elsewhere would take the caller's redirections from the platform.
bool setupConsole(const ConsoleRequest& request, std::uint32_t& parentPid, const char*) {
    parentPid = 0;
    if (!consoleRequestValid(request)) {
        return false;
    }
    switch (request.mode) {
    case ConsoleMode::createNew:
        // A process has one console at a time: the caller's is left before one is made.
        FreeConsole();
        AllocConsole();
        useUtf8Console();
        break;
    case ConsoleMode::suppress:
        FreeConsole();
        break;
    case ConsoleMode::attachToProcess:
        traceMessage("Command line arg PPID: %u", request.processId);
        break;
    case ConsoleMode::attachToParent:
        break;
    }
    return true;
}
