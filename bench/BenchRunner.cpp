// Times whole process starts from the Windows side, so that a figure holds no Unix-side start of
// Wine, only what Windows would do for a double-click.
//
//   bench-runner.exe RESULT ROUNDS DIRECTORY COMMAND...
//   bench-runner.exe RESULT ROUNDS DIRECTORY @COMMANDS
//
// Each round starts every COMMAND (a whole command line) once, in the order given, so two
// commands alternate A B A B. @COMMANDS names a UTF-8 file with one command a line, for
// commands that together pass the length of one command line. Each start is a detached process (no
// console, as from the desktop) with DIRECTORY current, and is timed from just before CreateProcess
// until its end. RESULT gets one line per start: "command-index microseconds exit-code". The exit
// code is 2 when the arguments are wrong and 3 when a command cannot be started or RESULT cannot be
// written.
#include "support/ScopedHandle.h"
#include "support/WinApi.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int exitMeasured = 0;
constexpr int exitWrongArguments = 2;
constexpr int exitStartFailed = 3;

struct Start {
    std::size_t command;
    long long microseconds;
    long exitCode;
};

long long ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

bool timeStart(const wchar_t* command, const wchar_t* directory, Start& start) {
    std::wstring line = command;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    long long begin = ticks();
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        directory, &startup, &process)) {
        return false;
    }
    ScopedKernelHandle processHandle(process.hProcess);
    ScopedKernelHandle threadHandle(process.hThread);
    WaitForSingleObject(processHandle.get(), INFINITE);
    long long end = ticks();
    DWORD code = 0;
    GetExitCodeProcess(processHandle.get(), &code);
    start.microseconds = (end - begin) * 1000000 / frequency.QuadPart;
    start.exitCode = static_cast<long>(code);
    return true;
}

// The lines of a UTF-8 file, or nothing when it cannot be read.
std::vector<std::wstring> readCommands(const wchar_t* path) {
    std::vector<std::wstring> commands;
    std::FILE* file = _wfopen(path, L"rb");
    if (!file) {
        return commands;
    }
    std::string text;
    char chunk[65536];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        text.append(chunk, count);
    }
    std::fclose(file);
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        const int length = static_cast<int>(end - start);
        std::wstring command(static_cast<std::size_t>(length), L'\0');
        command.resize(static_cast<std::size_t>(
            MultiByteToWideChar(CP_UTF8, 0, text.data() + start, length, &command[0], length)));
        if (!command.empty()) {
            commands.push_back(command);
        }
    }
    return commands;
}

bool writeStarts(const wchar_t* path, const std::vector<Start>& starts) {
    std::FILE* file = _wfopen(path, L"w");
    if (!file) {
        return false;
    }
    for (const Start& start : starts) {
        std::fprintf(file, "%u %lld %ld\n", static_cast<unsigned>(start.command),
                     start.microseconds, start.exitCode);
    }
    return std::fclose(file) == 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) {
        return exitWrongArguments;
    }
    long rounds = std::wcstol(argv[2], nullptr, 10);
    if (rounds <= 0) {
        return exitWrongArguments;
    }
    std::vector<std::wstring> commands(argv + 4, argv + argc);
    if (argc == 5 && argv[4][0] == L'@') {
        commands = readCommands(argv[4] + 1);
        if (commands.empty()) {
            return exitWrongArguments;
        }
    }
    std::vector<Start> starts;
    for (long round = 0; round < rounds; ++round) {
        for (std::size_t index = 0; index < commands.size(); ++index) {
            Start start = {index, 0, 0};
            if (!timeStart(commands[index].c_str(), argv[3], start)) {
                return exitStartFailed;
            }
            starts.push_back(start);
        }
    }
    return writeStarts(argv[1], starts) ? exitMeasured : exitStartFailed;
}
