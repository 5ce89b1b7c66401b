/*
 * Checks what setupConsole does with a request from readLaunchOptions, how the parent process is
 * found and how a missing console window is reported. Each case goes through real system calls and
 * is judged by the return value, the parent id and the exact trace lines. A wrong command line
 * makes setupConsole return false, while a failed attach is only traced and still returns true.
 * The fixture gives each test its own trace file; a test with several rows has to clear it in
 * between.
 */
#include "support/Console.h"

#include "support/LaunchOptions.h"
#include "support/WinApi.h"
#include "tests/support/Argv.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Traces into a file of its own, so that each case sees exactly the lines it caused.
class ConsoleTrace : public ::testing::Test {
protected:
    std::vector<std::string> traceLines() const { return trace.lines(); }

    // Must stay above trace, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    ScopedTempDir directory;
    TraceCapture trace{directory};
};

std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        text += "[" + argument + "]";
    }
    return text;
}

// A failed system call is traced with " <system text> (<code>)" after the message.
void expectSystemFailure(const std::string& line, const std::string& message) {
    // The system's text varies with its language, so only the frame around it is checked. A space,
    // two parentheses and a one-digit code already make four characters, hence the bound below.
    EXPECT_EQ(line.rfind(message + " ", 0), 0u) << line;
    EXPECT_GT(line.size(), message.size() + 4) << line;
    EXPECT_EQ(line.back(), ')') << line;
}

struct CommandLineErrorRow {
    std::vector<std::string> arguments;
    const char* message;
};

TEST_F(ConsoleTrace, WrongCommandLineStopsWithItsMessage) {
    const CommandLineErrorRow rows[] = {
        {{"a", "--console"}, "Argument is missing for \"--console\" option."},
        {{"--console", "NEW"}, "Invalid argument for \"--console\" option."},
        {{"--console", ""}, "Invalid argument for \"--console\" option."},
        {{"--la_ppid"}, "Argument is missing for \"--la_ppid\" option."},
        {{"--la_ppid", "abc", "--console", "new"}, "Invalid parameter for option --la_ppid"},
    };
    for (const CommandLineErrorRow& row : rows) {
        SCOPED_TRACE(joined(row.arguments));
        trace.clear();
        Argv args(row.arguments);
        int argc = args.argc();
        // A value no case expects, which shows that setupConsole sets the id to 0 even when it
        // fails.
        std::uint32_t parentPid = 99;

        EXPECT_FALSE(
            setupConsole(readLaunchOptions(argc, args.argv()).console, parentPid, consoleNotice));

        EXPECT_EQ(parentPid, 0u);
        // A refused option stays in the arguments, so the count is unchanged.
        EXPECT_EQ(argc, static_cast<int>(row.arguments.size()));
        EXPECT_EQ(traceLines(), std::vector<std::string>{row.message});
    }
}

TEST_F(ConsoleTrace, SuppressTakesThePairOutAndTouchesNoConsole) {
    Argv args({"--trace", "t.log", "--console", "suppress", "--console", "new"});
    int argc = args.argc();
    std::uint32_t parentPid = 99;

    EXPECT_TRUE(
        setupConsole(readLaunchOptions(argc, args.argv()).console, parentPid, consoleNotice));

    EXPECT_EQ(parentPid, 0u);
    // Only the first --console pair is gone, which leaves four of six arguments. The second one is
    // neither removed nor obeyed.
    EXPECT_EQ(std::vector<std::string>(args.argv(), args.argv() + argc),
              (std::vector<std::string>{"--trace", "t.log", "--console", "new"}));
    EXPECT_TRUE(traceLines().empty());
}

TEST_F(ConsoleTrace, NamedProcessThatHasNoConsoleIsOnlyTraced) {
    Argv args({"--la_ppid", "12abc", "--console", "new"});
    int argc = args.argc();
    std::uint32_t parentPid = 99;

    EXPECT_TRUE(
        setupConsole(readLaunchOptions(argc, args.argv()).console, parentPid, consoleNotice));

    EXPECT_EQ(parentPid, 0u);
    // --la_ppid and its value stay in place, and so does the --console pair behind it, which had
    // no say.
    EXPECT_EQ(argc, 4);
    const std::vector<std::string> lines = traceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Command line arg PPID: 12");
    expectSystemFailure(lines[1], "AttachConsole of PPID: 12 failed.");
}

// Read through the native process information, a second source besides the process snapshot.
std::uint32_t parentFromProcessInformation() {
    // Has to match the system's own layout field by field. The pointer-sized members keep it right
    // in both 32-bit and 64-bit builds.
    struct BasicInformation {
        LONG exitStatus;
        void* pebAddress;
        ULONG_PTR affinityMask;
        LONG basePriority;
        ULONG_PTR uniqueProcessId;
        ULONG_PTR inheritedFromUniqueProcessId;
    };
    using QueryFunction = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    // The function is looked up at run time; ntdll is loaded in every Windows process, so its
    // handle is at hand without loading it.
    const auto query = reinterpret_cast<QueryFunction>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("ntdll"), "NtQueryInformationProcess")));
    BasicInformation information{};
    // Information class 0 asks for the basic information, and a status of 0 means success.
    if (!query || query(GetCurrentProcess(), 0, &information, sizeof information, nullptr) != 0) {
        // Marks the test as failed but does not return, as FAIL would, which is not allowed in a
        // function with a result.
        ADD_FAILURE() << "no process information";
    }
    return static_cast<std::uint32_t>(information.inheritedFromUniqueProcessId);
}

TEST_F(ConsoleTrace, ParentProcessIdComesFromTheSnapshot) {
    std::uint32_t parentPid = 0;

    ASSERT_TRUE(findParentProcessId(parentPid));

    EXPECT_EQ(parentPid, parentFromProcessInformation());
    EXPECT_EQ(traceLines(), (std::vector<std::string>{
                                "Current process ID: " + std::to_string(GetCurrentProcessId()),
                                "Parent process ID: " + std::to_string(parentPid)}));
}

// A process without a console has no console window, and the trace says nothing of one.
TEST_F(ConsoleTrace, NoConsoleWindowWithoutAConsole) {
    // The result is ignored, because the call fails when there is no console to leave, and that
    // suits the test as well. It acts on the whole process, so tests that run later start without
    // a console too unless one is attached again.
    FreeConsole();

    EXPECT_FALSE(hasConsoleWindow());

    EXPECT_EQ(traceLines(), std::vector<std::string>{});
}

} // namespace
