#include "support/Console.h"

#include "support/ConsoleArguments.h"
#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"
#include "support/WinApi.h"

namespace {

using AttachConsoleFunction = BOOL(WINAPI*)(DWORD);

constexpr DWORD attachParentProcess = 0xFFFFFFFF;

// Every failure here leaves the launch going on without a console.
void attachConsole(std::uint32_t processId, std::uint32_t& parentPid, const char* notice) {
    auto attach = kernel32Function<AttachConsoleFunction>("AttachConsole");
    if (!attach) {
        reportFailure(SystemText::appended, Dialog::none,
                      "GetProcAddress() for AttachConsole failed.");
        return;
    }
    if (processId != 0) {
        // The caller named the console; it passes its own "--la_ppid" on, so none is added.
        if (!attach(processId)) {
            reportFailure(SystemText::appended, Dialog::none, "AttachConsole of PPID: %u failed.",
                          processId);
        }
        return;
    }
    if (!attach(attachParentProcess)) {
        reportFailure(SystemText::appended, Dialog::none, "AttachConsole of PP failed.");
        return;
    }
    findParentProcessId(parentPid);
    useUtf8Console();
    if (notice) {
        writeToConsole(notice);
    }
}

} // namespace

bool setupConsole(const ConsoleRequest& request, std::uint32_t& parentPid, const char* notice) {
    parentPid = 0;
    if (!consoleRequestValid(request)) {
        return false;
    }
    switch (request.mode) {
    case ConsoleMode::createNew:
        AllocConsole();
        useUtf8Console();
        return true;
    case ConsoleMode::suppress:
        return true;
    case ConsoleMode::attachToProcess:
        traceMessage("Command line arg PPID: %u", request.processId);
        break;
    case ConsoleMode::attachToParent:
        break;
    }
    attachConsole(request.processId, parentPid, notice);
    return true;
}

void enterPlatformConsole(const ConsoleRequest&) {}
