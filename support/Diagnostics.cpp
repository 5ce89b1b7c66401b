#include "support/Diagnostics.h"

#include "support/ErrorOutput.h"
#include "support/LaunchOptions.h"
#include "support/ScopedHandle.h"
#include "support/Text.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

std::string tracePath;

namespace {

constexpr std::size_t messageBytes = 4096;
constexpr std::size_t systemTextBytes = 512;

// Every launch writing to one trace file takes turns on this byte, far past any line, so that
// readers of the lines are never locked out.
OVERLAPPED traceTurnRegion() {
    OVERLAPPED region = {};
    region.Offset = 0xFFFFFFFE;
    region.OffsetHigh = 0x7FFFFFFF;
    return region;
}

struct TraceTurnTraits {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static void close(Handle file) {
        OVERLAPPED region = traceTurnRegion();
        UnlockFileEx(file, 0, 1, 0, &region);
    }
};
using ScopedTraceTurn = ScopedHandle<TraceTurnTraits>;

// The trace file stays open from the first message to the hand-off; opening it for every message
// cost more than the rest of a traced launch. Other launches may write to the same file at the
// same time: each line goes to the end in one write while this launch has the turn, which it
// keeps for a run of lines, because taking it costs several times the write. A run ends after
// linesPerTurn lines and before any step that may wait (a file read, the library load, a
// dialog), so that no launch waits for another's slow step. Anyone who can read the file can
// take the turn too, so a launch waits for it only a bounded time and then writes without it.
class TraceFile {
public:
    // One write of the whole line and no buffer of our own: the line is in the file before a
    // dialog shows it, and stays there if the process is killed. A file that cannot be opened
    // loses the message, and the next message tries again; one removed meanwhile is made again
    // at the path.
    void append(const char* message, bool dialogFollows) {
        if (!file.valid() || path != tracePath || removed()) {
            open();
        }
        if (!file.valid()) {
            return;
        }
        std::string line = textModeLine(message);
        takeTurn();
        // At the end of what anyone else has written meanwhile, in the same call: without the
        // turn, too, the line goes whole to the end. A device has no end to go to.
        OVERLAPPED end = {};
        end.Offset = 0xFFFFFFFF;
        end.OffsetHigh = 0xFFFFFFFF;
        DWORD written = 0;
        WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written,
                  onDisk ? &end : nullptr);
        if (dialogFollows || ++linesInTurn == linesPerTurn) {
            endTurn();
        }
    }

    void endTurn() { turn.reset(); }

    // Emptied, not deleted: another launch may hold the file open for the same path, and a
    // deleted file would be gone once the last of them closes it. A read-only file, which could
    // not be deleted either, keeps its lines.
    void startFresh() {
        open();
        if (onDisk && !readOnly()) {
            takeTurn();
            SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
            SetEndOfFile(file.get());
            endTurn();
        }
    }

    void close() {
        endTurn();
        file.reset();
        path.clear();
        onDisk = false;
    }

private:
    // Others may read, rename or delete the file while the launch runs. Opened for writing, as
    // the runtime's append mode does, so that a device such as CON takes the lines too.
    void open() {
        // Closed first: a file removed while open is gone, and its path free, only once no
        // handle holds it.
        close();
        file.reset(CreateFileA(tracePath.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        path = tracePath;
        onDisk = file.valid() && GetFileType(file.get()) == FILE_TYPE_DISK;
    }

    // A file removed from its path stays with the handles still open to it, and goes with them.
    bool removed() const {
        FILE_STANDARD_INFO info = {};
        return onDisk &&
               GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof info) &&
               (info.DeletePending || info.NumberOfLinks == 0);
    }

    bool readOnly() const {
        FILE_BASIC_INFO info = {};
        return GetFileInformationByHandleEx(file.get(), FileBasicInfo, &info, sizeof info) &&
               (info.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    }

    // Waits while another holds the turn, then goes on without it and from then on waits no
    // more: once the file has not grown for stillWaitMs (a stalled launch, a program that only
    // reads the file), or after longestWaitMs however it grows. Polled, the turn goes to whoever
    // asks first, so one of two launches of many lines may take it again and again for half a
    // second: a launch that stopped waiting for that would write at the same moment as the other.
    // A device such as CON, NUL or a pipe takes no turns, and a file system without locks is
    // written to all the same.
    void takeTurn() {
        if (turn.valid() || !onDisk) {
            return;
        }
        LARGE_INTEGER seenSize = fileSize();
        const ULONGLONG start = GetTickCount64();
        ULONGLONG grown = start;
        for (unsigned tries = 1;; ++tries) {
            OVERLAPPED region = traceTurnRegion();
            if (LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                           &region)) {
                turn.reset(file.get());
                linesInTurn = 0;
                break;
            }
            if (GetLastError() != ERROR_LOCK_VIOLATION || !patient) {
                break;
            }
            const LARGE_INTEGER size = fileSize();
            const ULONGLONG now = GetTickCount64();
            if (size.QuadPart != seenSize.QuadPart) {
                seenSize = size;
                grown = now;
            }
            if (now - grown >= stillWaitMs || now - start >= longestWaitMs) {
                patient = false;
                break;
            }
            // Another launch's run of lines is over within a few time slices.
            Sleep(tries < spinTries ? 0 : 1);
        }
    }

    LARGE_INTEGER fileSize() const {
        LARGE_INTEGER size = {};
        GetFileSizeEx(file.get(), &size);
        return size;
    }

    // Long enough that a typical launch takes only a few turns, short enough that another
    // launch waits only for a few lines.
    static constexpr unsigned linesPerTurn = 64;
    // Far above the time between two lines of another launch, even on a loaded machine: what a
    // launch may lose, once, to a stalled writer or a foreign lock on the turn.
    static constexpr ULONGLONG stillWaitMs = 500;
    // Far above the longest that another launch keeps taking the turn (half a second measured
    // for two launches of 40,000 lines): what a launch may lose, once, to a program that holds
    // the turn and writes to the file.
    static constexpr ULONGLONG longestWaitMs = 10000;
    static constexpr unsigned spinTries = 64;

    ScopedFileHandle file;
    ScopedTraceTurn turn; // given up before the file is closed
    std::string path;     // the path the file was opened for
    bool onDisk = false;
    unsigned linesInTurn = 0;
    bool patient = true;
};

TraceFile traceFile;

// Relative to the start directory, which the launch leaves before its last messages.
std::string resolvedTracePath(const char* path) {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetFullPathNameA(path, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) {
            return path;
        }
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(length);
    }
}

} // namespace

char* systemErrorText(unsigned long code, char* buffer, std::size_t size) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                       FORMAT_MESSAGE_ALLOCATE_BUFFER,
                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<char*>(&text), 0, nullptr);
    std::string firstLine = text ? text : "";
    firstLine = firstLine.substr(0, firstLine.find('\r'));
    std::snprintf(buffer, size, " %s (%lu)", firstLine.c_str(), code);
    LocalFree(text);
    return buffer;
}

void emitMessage(std::optional<unsigned long> systemError, bool showDialog, const char* format,
                 va_list arguments) {
    if (tracePath.empty() && !showDialog) {
        return;
    }
    char message[messageBytes] = {};
    const int formatted = std::vsnprintf(message, sizeof message, format, arguments);
    const std::size_t used = std::strlen(message);
    // A message that fills its buffer gets no system text.
    bool cut = formatted < 0 || static_cast<std::size_t>(formatted) > used;
    if (systemError && !cut) {
        char systemText[systemTextBytes] = {};
        systemErrorText(*systemError, systemText, sizeof systemText);
        cut = std::snprintf(message + used, sizeof message - used, "%s", systemText) >=
              static_cast<int>(sizeof message - used);
    }
    if (cut) {
        markCut(message, sizeof message);
    }
    if (!tracePath.empty()) {
        traceFile.append(message, showDialog);
    }
    if (showDialog) {
        showError(message);
    }
}

bool traceEnabled() {
    return !tracePath.empty();
}

// Asked here, before the message's buffer is made: a launch traces every cluster entry twice,
// and a hundred thousand calls that each probed the 4 KB buffer's stack cost a millisecond.
void traceMessage(const char* format, ...) {
    if (!traceEnabled()) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    emitMessage(std::nullopt, false, format, arguments);
    va_end(arguments);
}

void reportFailure(SystemText systemText, Dialog dialog, const char* format, ...) {
    // Read before anything else can overwrite the failing call's error code.
    DWORD lastError = GetLastError();
    va_list arguments;
    va_start(arguments, format);
    emitMessage(systemText == SystemText::appended ? std::optional<unsigned long>(lastError)
                                                   : std::nullopt,
                dialog == Dialog::shown, format, arguments);
    va_end(arguments);
}

void reportSystemError(unsigned long code, Dialog dialog, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    emitMessage(code, dialog == Dialog::shown, format, arguments);
    va_end(arguments);
}

namespace {

// False once a report of the launch's end has begun: one that runs out of memory itself must
// not begin again.
bool firstEndReport() {
    static bool begun = false;
    return !std::exchange(begun, true);
}

[[noreturn]] void endLaunch() {
    ExitProcess(static_cast<UINT>(-1));
}

} // namespace

void reportOutOfMemory() {
    if (firstEndReport()) {
        reportFailure(SystemText::omitted, Dialog::shown, "Out of memory.");
    }
    endLaunch();
}

void reportInternalError(const char* what) {
    if (firstEndReport()) {
        reportFailure(SystemText::omitted, Dialog::shown, "Internal error: %s", what);
    }
    endLaunch();
}

void closeTrace() {
    traceFile.close();
}

void endTraceTurn() {
    traceFile.endTurn();
}

bool setupTrace(const LaunchOptions& options, bool truncate) {
    if (!options.trace) {
        return true;
    }
    if (!options.traceValue) {
        reportFailure(SystemText::omitted, Dialog::shown, "Argument is missing for \"%s\" option.",
                      "--trace");
        return false;
    }
    // An empty value leaves tracing off.
    tracePath = *options.traceValue ? resolvedTracePath(options.traceValue) : std::string();
    if (!tracePath.empty() && truncate && !options.startMarker) {
        // A file that cannot be opened or emptied simply gets appended to.
        traceFile.startFresh();
    }
    return true;
}
