#include "support/Diagnostics.h"

#include "support/LaunchOptions.h"
#include "support/ScopedHandle.h"
#include "support/Text.h"
#include "tests/support/Argv.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

class DiagnosticsTest : public ::testing::Test {
protected:
    std::string trace() const { return capture.text(); }

    ScopedTempDir dir;
    TraceCapture capture{dir};
};

bool runSetupTrace(const std::vector<std::string>& arguments) {
    Argv args(arguments);
    int argc = args.argc();
    return setupTrace(readLaunchOptions(argc, args.argv()), true);
}

} // namespace

TEST_F(DiagnosticsTest, TraceLinesEndInCrLfAndKeepTheirOwnLineBreaks) {
    traceMessage("plain %s %u %d", "text", 7u, -3);
    traceMessage("getStringFromRegistry()\n\tkeyName: %s", "Software");
    EXPECT_EQ(trace(), "plain text 7 -3\r\ngetStringFromRegistry()\r\n\tkeyName: Software\r\n");
}

TEST_F(DiagnosticsTest, TextFromOutsideIsNeverTakenAsAFormat) {
    traceMessage("%s", "%s%n%x");
    EXPECT_EQ(trace(), "%s%n%x\r\n");
}

// The last error of the failing call, and a code given as a value, give the same text.
TEST_F(DiagnosticsTest, SystemErrorTextFollowsTheMessage) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    reportFailure(SystemText::appended, Dialog::none, "Cannot open %s", "x");
    SetLastError(ERROR_SUCCESS);
    reportSystemError(ERROR_FILE_NOT_FOUND, Dialog::none, "Cannot open %s", "y");
    char expected[512];
    systemErrorText(ERROR_FILE_NOT_FOUND, expected, sizeof expected);
    EXPECT_EQ(trace(), "Cannot open x" + std::string(expected) + "\r\nCannot open y" +
                           std::string(expected) + "\r\n");
    EXPECT_EQ(std::string(expected).back(), ')');
    EXPECT_NE(std::string(expected).find(" (2)"), std::string::npos);
    EXPECT_EQ(std::string(expected).find('\r'), std::string::npos);
}

// Cut on a whole character and marked as cut, within the 4,095 bytes of a message; a message
// that fills them gets no system text, and a system text that does not fit is cut alike.
TEST_F(DiagnosticsTest, ALongMessageIsCutOnAWholeCharacterAndSaysSo) {
    const std::string mark = cutMark;
    const std::string longText(5000, 'm');
    // Its characters begin at even bytes, and the room ends at an odd one.
    std::string twoByteText = "ab";
    for (int i = 0; i < 2100; ++i) {
        twoByteText += "\xc3\xa9";
    }
    char systemText[512];
    systemErrorText(ERROR_FILE_NOT_FOUND, systemText, sizeof systemText);
    const std::string nearlyFull(4090, 'n');
    SetLastError(ERROR_FILE_NOT_FOUND);
    reportFailure(SystemText::appended, Dialog::none, "%s", longText.c_str());
    reportFailure(SystemText::omitted, Dialog::none, "%s", twoByteText.c_str());
    SetLastError(ERROR_FILE_NOT_FOUND);
    reportFailure(SystemText::appended, Dialog::none, "%s", nearlyFull.c_str());
    const std::size_t room = 4095 - mark.size();
    const std::string withSystemText = nearlyFull + systemText;
    EXPECT_EQ(trace(), longText.substr(0, room) + mark + "\r\n" + twoByteText.substr(0, room - 1) +
                           mark + "\r\n" + withSystemText.substr(0, room) + mark + "\r\n");
}

TEST(SystemErrorText, ACodeWithoutSystemTextKeepsTheForm) {
    char text[512];
    EXPECT_STREQ(systemErrorText(0x2000FFFF, text, sizeof text), "  (536936447)");
}

TEST(TraceFile, AnUnopenableTraceFileLosesTheMessageQuietly) {
    ScopedTempDir dir;
    tracePath = dir / "missing\\trace.txt";
    traceMessage("lost");
    tracePath = dir.path(); // a directory
    traceMessage("lost too");
    tracePath.clear();
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A fresh trace empties the file and keeps it, so that another launch writing to it goes on.
TEST(SetupTrace, ReadsTheFirstTraceOptionAndStartsAFreshFile) {
    ScopedTempDir dir;
    std::string file = dir.write("trace.txt", "old\r\n");
    // A relative path names a file of the start directory, whatever is current later.
    ScopedCurrentDirectory inStart(dir.path());
    struct Row {
        std::vector<std::string> arguments;
        bool result;
        std::string tracePath;
        bool oldLinesKept;
    } rows[] = {
        {{"a", "b"}, true, "", true},
        {{"--trace", file}, true, file, false},
        {{"--trace", "t.txt"}, true, dir / "t.txt", true},
        {{"--trace", "sub/../trace.txt"}, true, file, false},
        {{"--trace", file, "--trace", "other"}, true, file, false},
        {{"--la_start_app", "--trace", file}, true, file, true},
        {{"--trace", file, "--la_start_au"}, true, file, true},
        {{"--trace", ""}, true, "", true},
        {{"--TRACE", file}, true, "", true},
        {{"--trace=" + file}, true, "", true},
        {{"x", "--trace"}, false, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        dir.write("trace.txt", "old\r\n");
        tracePath.clear();
        EXPECT_EQ(runSetupTrace(row.arguments), row.result);
        EXPECT_EQ(tracePath, row.tracePath);
        EXPECT_EQ(dir.read("trace.txt"), row.oldLinesKept ? "old\r\n" : "");
        closeTrace();
    }
    tracePath.clear();
}

namespace {

// Another handle's view of the file: what the system holds, not what the process may buffer.
std::string readThroughOtherHandle(const std::string& path) {
    ScopedFileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(file.valid()) << path;
    std::string content(4096, '\0');
    DWORD read = 0;
    ReadFile(file.get(), &content[0], static_cast<DWORD>(content.size()), &read, nullptr);
    content.resize(read);
    return content;
}

} // namespace

TEST_F(DiagnosticsTest, EachLineIsInTheFileOnceItIsTraced) {
    std::string file = dir / "trace.txt";
    traceMessage("first");
    EXPECT_EQ(readThroughOtherHandle(file), "first\r\n");
    traceMessage("second");
    EXPECT_EQ(readThroughOtherHandle(file), "first\r\nsecond\r\n");
}

// While the launch runs, others may read and write the file, rename and delete it.
TEST_F(DiagnosticsTest, OthersMayUseTheOpenTraceFile) {
    std::string file = dir / "trace.txt";
    traceMessage("before");
    ScopedFileHandle other(CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(other.valid());
    other.reset();
    std::string renamed = dir / "renamed.txt";
    ASSERT_TRUE(MoveFileA(file.c_str(), renamed.c_str()));
    traceMessage("after");
    EXPECT_EQ(readThroughOtherHandle(renamed), "before\r\nafter\r\n");
    EXPECT_TRUE(DeleteFileA(renamed.c_str()));
}

// The platform may open the file for itself: nothing of the launcher's holds it any longer.
TEST_F(DiagnosticsTest, ClosedTraceFileIsFreeAndOpensAgainForTheNextLine) {
    std::string file = dir / "trace.txt";
    traceMessage("launcher");
    closeTrace();
    {
        ScopedFileHandle only(
            CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(only.valid());
    }
    traceMessage("later");
    EXPECT_EQ(trace(), "launcher\r\nlater\r\n");
}

// The child is this test program, which traces one line and is killed at once.
TEST(TraceFile, ALineSurvivesTheProcessBeingKilled) {
    if (const char* path = std::getenv("TRACE_KILL_TEST_FILE")) {
        tracePath = path;
        traceMessage("written before the kill");
        TerminateProcess(GetCurrentProcess(), 3);
    }
    ScopedTempDir dir;
    std::string file = dir / "killed.txt";
    SetEnvironmentVariableA("TRACE_KILL_TEST_FILE", file.c_str());
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string command = "\"" + std::string(program) +
                          "\" --gtest_filter=TraceFile.ALineSurvivesTheProcessBeingKilled";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, DETACHED_PROCESS,
                                  nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA("TRACE_KILL_TEST_FILE", nullptr);
    ASSERT_TRUE(started);
    ScopedKernelHandle child(process.hProcess);
    ScopedKernelHandle thread(process.hThread);
    ASSERT_EQ(WaitForSingleObject(child.get(), 60000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(child.get(), &exitCode);
    EXPECT_EQ(exitCode, 3u);
    EXPECT_EQ(dir.read("killed.txt"), "written before the kill\r\n");
}

// Another launch tracing to the same file waits for a run of lines at most, never for a dialog
// that stays open, a slow step or the platform.
TEST_F(DiagnosticsTest,
       TheTurnOnASharedFileIsGivenUpAfterARunOfLinesADialogASlowStepAndTheHandOff) {
    traceMessage("first");
    EXPECT_FALSE(capture.turnFree());
    reportFailure(SystemText::omitted, Dialog::shown, "shown in a dialog");
    EXPECT_TRUE(capture.turnFree());
    int lines = 0;
    do {
        traceMessage("line %d", ++lines);
    } while (!capture.turnFree() && lines < 1000);
    EXPECT_LT(lines, 1000);
    traceMessage("again");
    EXPECT_FALSE(capture.turnFree());
    // Before a step that may take long, such as reading a file.
    endTraceTurn();
    EXPECT_TRUE(capture.turnFree());
    traceMessage("and again");
    closeTrace();
    EXPECT_TRUE(capture.turnFree());
    EXPECT_EQ(capture.lines().size(), static_cast<std::size_t>(lines) + 4);
}

// A holder of the turn that goes on writing is another launch with many lines: it is waited for
// until it lets go, however long that takes beyond the wait for a holder that writes nothing.
TEST_F(DiagnosticsTest, TheTurnIsWaitedForWhileItsHolderWrites) {
    const std::string file = dir / "trace.txt";
    traceMessage("before");
    endTraceTurn();
    ScopedFileHandle holder(CreateFileA(file.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.valid());
    OVERLAPPED turn = {};
    turn.Offset = 0xFFFFFFFE;
    turn.OffsetHigh = 0x7FFFFFFF;
    ASSERT_TRUE(LockFileEx(holder.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn));
    // A line each 10 ms for two seconds, four times what a holder that writes nothing is given.
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            const std::string line = "holder " + std::to_string(i) + "\r\n";
            OVERLAPPED end = {};
            end.Offset = 0xFFFFFFFF;
            end.OffsetHigh = 0xFFFFFFFF;
            DWORD written = 0;
            WriteFile(holder.get(), line.data(), static_cast<DWORD>(line.size()), &written, &end);
            Sleep(10);
        }
        UnlockFileEx(holder.get(), 0, 1, 0, &turn);
    });
    traceMessage("after the holder");
    writer.join();
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 202u);
    EXPECT_EQ(lines.back(), "after the holder");
}

// A device takes the lines as they come: there is no end to move to and no turn to wait for.
TEST(TraceFile, DevicesTakeTheLines) {
    std::string pipeName = "\\\\.\\pipe\\launcher-trace-" + std::to_string(GetCurrentProcessId());
    ScopedFileHandle pipe(CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1,
                                           4096, 4096, 0, nullptr));
    ASSERT_TRUE(pipe.valid());
    for (const char* device : {"NUL", pipeName.c_str()}) {
        SCOPED_TRACE(device);
        tracePath = device;
        traceMessage("through %s", "the device");
        traceMessage("and on");
        closeTrace();
    }
    tracePath.clear();
    char received[64] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(pipe.get(), received, sizeof received - 1, &read, nullptr));
    EXPECT_EQ(std::string(received, read), "through the device\r\nand on\r\n");
}
