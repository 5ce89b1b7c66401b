#include "support/Console.h"

#include "support/ConsoleArguments.h"
#include "support/Diagnostics.h"
#include "support/WinApi.h"

// The caller's console and handles stay as they are until the hand-off, and "--la_ppid" is only
// traced and passed on: attaching elsewhere would take the caller's redirections from the
// platform.
bool setupConsole(const ConsoleRequest& request, std::uint32_t& parentPid, const char*) {
    parentPid = 0;
    if (!consoleRequestValid(request)) {
        return false;
    }
    if (request.mode == ConsoleMode::attachToProcess) {
        traceMessage("Command line arg PPID: %u", request.processId);
    }
    return true;
}

// "--console suppress" leaves the caller's console and "--console new" takes one of its own.
void enterPlatformConsole(const ConsoleRequest& request) {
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
    case ConsoleMode::attachToParent:
        break;
    }
}
