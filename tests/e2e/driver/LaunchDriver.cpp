// Starts the launcher as Windows would and reports what happened, for the end-to-end tests.
//
//   launch-driver.exe REQUEST RESULT
//
// Both files are sequences of fields, each a key and a value, both terminated by NUL; texts
// are UTF-8, and a request value that is not valid UTF-8 is refused. Request keys (repeatable
// ones are applied in order):
//   program   path of the executable to start (required)
//   arg       one argument (repeatable); quoted for the msvcrt parser, so it arrives unchanged
//   arg_driver_pid  one argument that is the driver's own process id in decimal (repeatable;
//             the value is ignored), for a child told to attach to the driver's console
//   cwd       start directory of the child (default: the driver's own)
//   set       NAME=VALUE, added to or replacing one variable of the driver's environment
//   unset     NAME, removed from it
//   detached  "1" (default): DETACHED_PROCESS; "0": creation flags 0
//   timeout   milliseconds to wait before the child is killed (default 60000)
//   remove_cwd  "1": the start directory is removed after the child was created and before it
//             runs, so the child starts in a directory that no longer exists
//   stdout, stderr  where the child's standard output or error goes: "pipe" (read by the
//             driver, whose result then holds it), "console" (the driver's screen buffer, as
//             in a command window), or the path of a file made anew; without either the child
//             gets what it would anyway (the handles are not redirected)
// Result keys:
//   exit      the child's exit code as a signed 32-bit decimal
//   error     why no exit code could be obtained
//   driver_pid, child_pid
//   console   "1" when the driver has a console, "0" otherwise; when "1" also
//   screen    the text of the driver's screen buffer after the child ended, one line per row,
//             trailing blanks and empty rows removed
//   output_cp, input_cp   the console's code pages after the child ended
//   stdout, stderr   what the child wrote to a "pipe" stream
//
// The driver writes nothing to its own standard streams, so the screen holds only what the
// child wrote. Its own exit code is 0 when RESULT was written, 2 for wrong arguments and 3 when
// RESULT cannot be written.
//
// RESULT appears whole or not at all: the fields go to RESULT.part, which is renamed at the
// end. RESULT.part is made empty first thing, so a caller that finds neither file knows that
// Wine failed before the driver's own code ran.
#include "support/ScopedHandle.h"
#include "support/WinApi.h"
#include "tests/support/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr int exitResultWritten = 0;
constexpr int exitWrongArguments = 2;
constexpr int exitResultNotWritten = 3;
// A child that the driver kills ends with the code that GetExitCodeProcess gives for a process
// still running, so no code the child could choose is mistaken for it.
constexpr UINT killedExitCode = STILL_ACTIVE;
constexpr DWORD killWaitMilliseconds = 5000;

// False when text is not valid UTF-8.
bool wideFromUtf8(const std::string& text, std::wstring& wide) {
    wide.clear();
    if (text.empty()) {
        return true;
    }
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length == 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, &wide[0], length);
    return true;
}

std::string utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) {
        return std::string();
    }
    int size = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, &text[0], length, nullptr, nullptr);
    return text;
}

bool readFields(const wchar_t* path, Fields& fields) {
    std::string content;
    if (!readWholeFile(path, content)) {
        return false;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = content.find('\0', start)) != std::string::npos; start = end + 1) {
        parts.push_back(content.substr(start, end - start));
    }
    for (std::size_t index = 0; index + 1 < parts.size(); index += 2) {
        fields.emplace_back(parts[index], parts[index + 1]);
    }
    return start == content.size() && parts.size() % 2 == 0;
}

bool writeFields(const wchar_t* path, const Fields& fields) {
    FILE* file = _wfopen(path, L"wb");
    if (file == nullptr) {
        return false;
    }
    for (const auto& field : fields) {
        std::fwrite(field.first.c_str(), 1, field.first.size() + 1, file);
        std::fwrite(field.second.c_str(), 1, field.second.size() + 1, file);
    }
    return std::fclose(file) == 0;
}

std::wstring partPath(const wchar_t* result) {
    return std::wstring(result) + L".part";
}

bool markStarted(const wchar_t* result) {
    return writeFields(partPath(result).c_str(), Fields());
}

bool writeResult(const wchar_t* result, const Fields& fields) {
    std::wstring part = partPath(result);
    return writeFields(part.c_str(), fields) &&
           MoveFileExW(part.c_str(), result, MOVEFILE_REPLACE_EXISTING) != 0;
}

// Quotes one argument so that the msvcrt parser gives it back unchanged: backslashes count
// only before a quote, where they are doubled, and one more escapes the quote itself.
std::wstring quoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        if (character == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted.push_back(character);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring upperCase(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t character) { return std::towupper(character); });
    return text;
}

// Names of the form "=C:" start with "=", so the name ends at the first "=" after position 0.
std::wstring variableName(const std::wstring& entry) {
    return entry.substr(0, entry.find(L'=', 1));
}

class Environment {
public:
    Environment() {
        wchar_t* block = GetEnvironmentStringsW();
        for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
            entries.emplace_back(entry);
        }
        FreeEnvironmentStringsW(block);
    }

    void unset(const std::wstring& name) {
        std::wstring key = upperCase(name);
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::wstring& entry) {
                                         return upperCase(variableName(entry)) == key;
                                     }),
                      entries.end());
    }

    void set(const std::wstring& assignment) {
        unset(variableName(assignment));
        entries.push_back(assignment);
    }

    // CreateProcessW wants the block sorted by name, without regard to case.
    std::wstring block() const {
        std::vector<std::wstring> sorted = entries;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const std::wstring& left, const std::wstring& right) {
                             return upperCase(variableName(left)) < upperCase(variableName(right));
                         });
        std::wstring text;
        for (const auto& entry : sorted) {
            text += entry;
            text.push_back(L'\0');
        }
        text.push_back(L'\0');
        return text;
    }

private:
    std::vector<std::wstring> entries;
};

struct Request {
    std::wstring program;
    std::vector<std::wstring> arguments;
    std::wstring directory;
    Environment environment;
    bool detached = true;
    DWORD timeout = 60000;
    bool removeDirectory = false;
    std::wstring standardOutput;
    std::wstring standardError;
};

bool parseTimeout(const std::string& value, DWORD& timeout) {
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos ||
        value.size() > 9) {
        return false;
    }
    timeout = static_cast<DWORD>(std::stoul(value));
    return true;
}

// Applies one field whose value is text; false when the key is unknown.
bool applyText(const std::string& key, const std::wstring& text, Request& request) {
    if (key == "program") {
        request.program = text;
    } else if (key == "arg") {
        request.arguments.push_back(text);
    } else if (key == "cwd") {
        request.directory = text;
    } else if (key == "set") {
        request.environment.set(text);
    } else if (key == "unset") {
        request.environment.unset(text);
    } else if (key == "stdout") {
        request.standardOutput = text;
    } else if (key == "stderr") {
        request.standardError = text;
    } else {
        return false;
    }
    return true;
}

bool parseField(const std::string& key, const std::string& value, Request& request,
                std::string& problem) {
    if (key == "arg_driver_pid") {
        request.arguments.push_back(std::to_wstring(GetCurrentProcessId()));
    } else if (key == "detached") {
        request.detached = value != "0";
    } else if (key == "remove_cwd") {
        request.removeDirectory = value == "1";
    } else if (key == "timeout") {
        if (!parseTimeout(value, request.timeout)) {
            problem = "timeout is not a number of milliseconds: " + value;
            return false;
        }
    } else {
        std::wstring text;
        if (!wideFromUtf8(value, text)) {
            problem = "the value of " + key + " is not valid UTF-8";
            return false;
        }
        if (!applyText(key, text, request)) {
            problem = "unknown request key: " + key;
            return false;
        }
    }
    return true;
}

bool parseRequest(const Fields& fields, Request& request, std::string& problem) {
    for (const auto& [key, value] : fields) {
        if (!parseField(key, value, request, problem)) {
            return false;
        }
    }
    if (request.program.empty()) {
        problem = "no program in the request";
        return false;
    }
    return true;
}

std::wstring commandLine(const Request& request) {
    // The program path is the msvcrt parser's first token, taken up to the closing quote.
    std::wstring line = L"\"" + request.program + L"\"";
    for (const auto& argument : request.arguments) {
        line += L" " + quoteArgument(argument);
    }
    return line;
}

std::string errorText(const char* what) {
    return std::string(what) + " failed with error " + std::to_string(GetLastError());
}

// One redirected standard stream of the child: the inheritable end it writes to and, for a
// pipe, the driver's reader of the other end.
class ChildStream {
public:
    ChildStream(const std::wstring& target, DWORD own) {
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        if (target.empty()) {
            handle = GetStdHandle(own);
        } else if (target == L"console") {
            writeEnd = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                   0, nullptr);
            handle = writeEnd;
        } else if (target == L"pipe") {
            HANDLE readEnd = nullptr;
            if (CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
                SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
                handle = writeEnd;
                pipe = true;
                reader = std::thread([this, readEnd] { readAll(readEnd); });
            }
        } else {
            writeEnd = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            handle = writeEnd;
        }
    }
    ChildStream(const ChildStream&) = delete;
    ChildStream& operator=(const ChildStream&) = delete;
    ~ChildStream() { finish(); }

    HANDLE childHandle() const { return handle; }

    // Once the child has its copy: the driver's is closed, so the reader sees the end when the
    // child (and whatever inherited the stream from it) is gone.
    void finish() {
        if (writeEnd != nullptr && writeEnd != INVALID_HANDLE_VALUE) {
            CloseHandle(writeEnd);
        }
        writeEnd = nullptr;
        if (reader.joinable()) {
            reader.join();
        }
    }

    const std::string& text() const { return received; }
    bool piped() const { return pipe; }

private:
    void readAll(HANDLE readEnd) {
        char chunk[4096];
        DWORD count = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &count, nullptr) && count > 0) {
            received.append(chunk, count);
        }
        CloseHandle(readEnd);
    }

    HANDLE handle = nullptr;
    HANDLE writeEnd = nullptr;
    std::thread reader;
    bool pipe = false;
    std::string received;
};

bool startChild(Request& request, ChildStream& output, ChildStream& error,
                PROCESS_INFORMATION& process) {
    std::wstring line = commandLine(request);
    std::wstring environment = request.environment.block();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    bool redirected = !request.standardOutput.empty() || !request.standardError.empty();
    if (redirected) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output.childHandle();
        startup.hStdError = error.childHandle();
    }
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | (request.detached ? DETACHED_PROCESS : 0) |
                  (request.removeDirectory ? CREATE_SUSPENDED : 0);
    return CreateProcessW(request.program.c_str(), &line[0], nullptr, nullptr,
                          redirected ? TRUE : FALSE, flags, &environment[0],
                          request.directory.empty() ? nullptr : request.directory.c_str(), &startup,
                          &process) != 0;
}

void addStreams(ChildStream& output, ChildStream& error, Fields& result) {
    output.finish();
    error.finish();
    if (output.piped()) {
        result.emplace_back("stdout", output.text());
    }
    if (error.piped()) {
        result.emplace_back("stderr", error.text());
    }
}

void waitForChild(Request& request, PROCESS_INFORMATION& process, Fields& result) {
    ScopedKernelHandle processHandle(process.hProcess);
    ScopedKernelHandle threadHandle(process.hThread);
    result.emplace_back("child_pid", std::to_string(process.dwProcessId));
    if (request.removeDirectory) {
        if (!RemoveDirectoryW(request.directory.c_str())) {
            result.emplace_back("error", errorText("RemoveDirectoryW"));
            TerminateProcess(processHandle.get(), killedExitCode);
            return;
        }
        ResumeThread(threadHandle.get());
    }
    if (WaitForSingleObject(processHandle.get(), request.timeout) != WAIT_OBJECT_0) {
        TerminateProcess(processHandle.get(), killedExitCode);
        WaitForSingleObject(processHandle.get(), killWaitMilliseconds);
        result.emplace_back("error", "timeout");
        return;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(processHandle.get(), &code)) {
        result.emplace_back("error", errorText("GetExitCodeProcess"));
        return;
    }
    result.emplace_back("exit", std::to_string(static_cast<int>(code)));
}

void runChild(Request& request, Fields& result) {
    ChildStream output(request.standardOutput, STD_OUTPUT_HANDLE);
    ChildStream error(request.standardError, STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!startChild(request, output, error, process)) {
        result.emplace_back("error", errorText("CreateProcessW"));
        return;
    }
    waitForChild(request, process, result);
    addStreams(output, error, result);
}

std::string trimmedRow(const std::wstring& row) {
    std::size_t end = row.find_last_not_of(L' ');
    return utf8FromWide(end == std::wstring::npos ? std::wstring() : row.substr(0, end + 1));
}

// The screen buffer as text; CONOUT$ reaches it even when standard output is redirected.
bool readScreen(std::string& text) {
    ScopedFileHandle screen(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
    if (!screen.valid()) {
        return false;
    }
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen.get(), &info) || info.dwSize.X <= 0) {
        return false;
    }
    std::vector<std::string> rows;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD read = 0;
        COORD origin = {0, y};
        if (!ReadConsoleOutputCharacterW(screen.get(), &row[0], static_cast<DWORD>(row.size()),
                                         origin, &read)) {
            return false;
        }
        rows.push_back(trimmedRow(row.substr(0, read)));
    }
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    for (const auto& line : rows) {
        text += line + "\n";
    }
    return true;
}

void describeConsole(Fields& result) {
    std::string screen;
    bool hasConsole = readScreen(screen);
    result.emplace_back("console", hasConsole ? "1" : "0");
    if (hasConsole) {
        result.emplace_back("screen", screen);
        result.emplace_back("output_cp", std::to_string(GetConsoleOutputCP()));
        result.emplace_back("input_cp", std::to_string(GetConsoleCP()));
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return exitWrongArguments;
    }
    if (!markStarted(argv[2])) {
        return exitResultNotWritten;
    }
    Fields fields;
    Fields result;
    result.emplace_back("driver_pid", std::to_string(GetCurrentProcessId()));
    Request request;
    std::string problem;
    if (!readFields(argv[1], fields)) {
        result.emplace_back("error", "cannot read the request");
    } else if (!parseRequest(fields, request, problem)) {
        result.emplace_back("error", problem);
    } else {
        runChild(request, result);
    }
    describeConsole(result);
    return writeResult(argv[2], result) ? exitResultWritten : exitResultNotWritten;
}
