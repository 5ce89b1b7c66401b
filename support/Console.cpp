#include "support/Console.h"

#include "support/ConsoleArguments.h"
#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"
#include "support/WinApi.h"

#include <tlhelp32.h>

#include <cstdio>

namespace {

using GetConsoleWindowFunction = HWND(WINAPI*)();
using CreateSnapshotFunction = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFunction = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32*);

// The narrow process entry. Its heap identifier is pointer-sized, so on x86-64 it takes 8 bytes
// and is aligned to 8: 304 bytes there against 296 on x86.
static_assert(sizeof(PROCESSENTRY32) == (sizeof(void*) == 8 ? 304 : 296),
              "the narrow process entry");

} // namespace

bool consoleRequestValid(const ConsoleRequest& request) {
    switch (request.error) {
    case ConsoleArgumentError::none:
        return true;
    case ConsoleArgumentError::missingValue:
        reportFailure(SystemText::omitted, Dialog::shown, "Argument is missing for \"%s\" option.",
                      request.option);
        break;
    case ConsoleArgumentError::invalidConsoleValue:
        reportFailure(SystemText::omitted, Dialog::shown, "Invalid argument for \"%s\" option.",
                      request.option);
        break;
    case ConsoleArgumentError::invalidProcessId:
        reportFailure(SystemText::omitted, Dialog::shown, "Invalid parameter for option %s",
                      request.option);
        break;
    }
    return false;
}

bool findParentProcessId(std::uint32_t& parentPid) {
    auto createSnapshot = kernel32Function<CreateSnapshotFunction>("CreateToolhelp32Snapshot");
    auto firstProcess = kernel32Function<ProcessWalkFunction>("Process32First");
    auto nextProcess = kernel32Function<ProcessWalkFunction>("Process32Next");
    if (!createSnapshot || !firstProcess || !nextProcess) {
        reportFailure(SystemText::appended, Dialog::none, "Failed to obtain Toolhelp32 functions.");
        return false;
    }
    ScopedSnapshot snapshot(createSnapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) {
        reportFailure(SystemText::appended, Dialog::none, "Failed to obtain process snapshot.");
        return false;
    }
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    if (!firstProcess(snapshot.get(), &entry)) {
        return false;
    }
    const std::uint32_t currentPid = GetCurrentProcessId();
    traceMessage("Current process ID: %u", currentPid);
    do {
        if (entry.th32ProcessID == currentPid) {
            parentPid = entry.th32ParentProcessID;
            traceMessage("Parent process ID: %u", parentPid);
            return true;
        }
    } while (nextProcess(snapshot.get(), &entry));
    return false;
}

// Both code pages belong to the console, not the process, so one must be attached first, and other
// programs sharing it are affected too.
void useUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

void writeToConsole(const char* text) {
    // CON names the console itself, so the text gets there even when standard output is
    // redirected.
    ScopedFile console(std::fopen("CON", "a"));
    if (console.valid()) {
        std::fprintf(console.get(), "%s", text);
    }
}

bool hasConsoleWindow() {
    auto getConsoleWindow = kernel32Function<GetConsoleWindowFunction>("GetConsoleWindow");
    if (!getConsoleWindow) {
        reportFailure(SystemText::appended, Dialog::none,
                      "GetProcAddress() for GetConsoleWindow failed.");
        return false;
    }
    if (!getConsoleWindow()) {
        return false;
    }
    traceMessage("Console is attached.");
    return true;
}
