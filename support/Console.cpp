/*
 * Gives the process the console its command line asks for. setupConsole refuses a wrong command
 * line first, then leaves a console-subsystem build to applyCompanionConsole; otherwise it makes a
 * new console, takes none, or calls attachConsole. After attaching to the parent, but not to a
 * process given by id, attachConsole looks up the parent's id, switches the console to UTF-8 and
 * writes the notice. Those last two steps act on the attached console, so they must follow the
 * attachment.
 */
#include "support/Console.h"

#include "support/ConsoleArguments.h"
#include "support/ConsoleCompanion.h"
#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"
#include "support/Subsystem.h"
#include "support/WinApi.h"

#include <tlhelp32.h>

#include <cstdio>

namespace {

// Looked up at run time so that the executable still loads on systems that lack them.
using AttachConsoleFunction = BOOL(WINAPI*)(DWORD);
using GetConsoleWindowFunction = HWND(WINAPI*)();
using CreateSnapshotFunction = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFunction = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32*);

// The narrow process entry. Its heap identifier is pointer-sized, so on x86-64 it takes 8 bytes
// and is aligned to 8: 304 bytes there against 296 on x86.
static_assert(sizeof(PROCESSENTRY32) == (sizeof(void*) == 8 ? 304 : 296),
              "the narrow process entry");

// AttachConsole takes this value in place of a process id to mean the caller's parent.
constexpr DWORD attachParentProcess = 0xFFFFFFFF;

// True when the launch may go on. The system text is omitted because no Windows call has failed
// here.
bool reportArgumentError(const ConsoleRequest& request) {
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

// Every failure here leaves the launch going on without a console.
void attachConsole(std::uint32_t processId, std::uint32_t& parentPid, const char* notice) {
    HMODULE kernel32 = GetModuleHandleA("kernel32");
    if (!kernel32) {
        return;
    }
    auto attach = procAddress<AttachConsoleFunction>(kernel32, "AttachConsole");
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
    // The result can be ignored: parentPid stays 0 when the lookup fails, and the console is
    // attached either way.
    findParentProcessId(parentPid);
    useUtf8Console();
    if (notice) {
        writeToConsole(notice);
    }
}

} // namespace

bool setupConsole(const ConsoleRequest& request, std::uint32_t& parentPid, const char* notice) {
    // Cleared first, so that every way out except a successful parent lookup leaves 0.
    parentPid = 0;
    if (!reportArgumentError(request)) {
        return false;
    }
    // The companion build ends here with parentPid still 0; the modes below are for the GUI build.
    if constexpr (consoleSubsystem) {
        applyCompanionConsole(request);
        return true;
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
    // "--la_ppid 0" arrives here in attachToProcess mode with id 0, and attachConsole then takes
    // the parent, as in the default mode.
    attachConsole(request.processId, parentPid, notice);
    return true;
}

// Finds the current process in a snapshot of all processes and takes the parent's id from its
// entry. parentPid is written only on success.
bool findParentProcessId(std::uint32_t& parentPid) {
    HMODULE kernel32 = GetModuleHandleA("kernel32");
    if (!kernel32) {
        return false;
    }
    auto createSnapshot = procAddress<CreateSnapshotFunction>(kernel32, "CreateToolhelp32Snapshot");
    auto firstProcess = procAddress<ProcessWalkFunction>(kernel32, "Process32First");
    auto nextProcess = procAddress<ProcessWalkFunction>(kernel32, "Process32Next");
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
    // Process32First fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    if (!firstProcess(snapshot.get(), &entry)) {
        return false;
    }
    const std::uint32_t currentPid = GetCurrentProcessId();
    traceMessage("Current process ID: %u", currentPid);
    // The first entry is already filled in, so it is tested before the next one is fetched.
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
    HMODULE kernel32 = GetModuleHandleA("kernel32");
    if (!kernel32) {
        return false;
    }
    auto getConsoleWindow = procAddress<GetConsoleWindowFunction>(kernel32, "GetConsoleWindow");
    if (!getConsoleWindow) {
        reportFailure(SystemText::appended, Dialog::none,
                      "GetProcAddress() for GetConsoleWindow failed.");
        return false;
    }
    // A null window means that the process has no console.
    if (!getConsoleWindow()) {
        return false;
    }
    traceMessage("Console is attached.");
    return true;
}
