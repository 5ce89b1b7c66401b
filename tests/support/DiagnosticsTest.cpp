#include "support/Diagnostics.h"

#include "tests/support/Argv.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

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
    return setupTrace(args.argc(), args.argv(), true);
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
    reportFailure(true, false, "Cannot open %s", "x");
    SetLastError(ERROR_SUCCESS);
    reportSystemError(ERROR_FILE_NOT_FOUND, false, "Cannot open %s", "y");
    char expected[512];
    systemErrorText(ERROR_FILE_NOT_FOUND, expected, sizeof expected);
    EXPECT_EQ(trace(), "Cannot open x" + std::string(expected) + "\r\nCannot open y" +
                           std::string(expected) + "\r\n");
    EXPECT_EQ(std::string(expected).back(), ')');
    EXPECT_NE(std::string(expected).find(" (2)"), std::string::npos);
    EXPECT_EQ(std::string(expected).find('\r'), std::string::npos);
}

TEST_F(DiagnosticsTest, ALongMessageIsCutAndGetsNoSystemText) {
    std::string longText(5000, 'm');
    SetLastError(ERROR_FILE_NOT_FOUND);
    reportFailure(true, false, "%s", longText.c_str());
    EXPECT_EQ(trace(), longText.substr(0, 4095) + "\r\n");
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

TEST(SetupTrace, ReadsTheFirstTraceOptionAndStartsAFreshFile) {
    ScopedTempDir dir;
    std::string file = dir.write("trace.txt", "old\r\n");
    struct Row {
        std::vector<std::string> arguments;
        bool result;
        std::string tracePath;
        bool oldFileKept;
    } rows[] = {
        {{"a", "b"}, true, "", true},
        {{"--trace", file}, true, file, false},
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
        EXPECT_EQ(std::filesystem::exists(file), row.oldFileKept);
    }
    tracePath.clear();
}

TEST(HasStartMarker, WholeCaseSensitiveArgumentsOnly) {
    struct Row {
        std::vector<std::string> arguments;
        bool found;
    } rows[] = {
        {{}, false},
        {{"--la_start_app"}, true},
        {{"x", "--la_start_au"}, true},
        {{"--la_start_appx"}, false},
        {{"--LA_START_APP"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        Argv args(row.arguments);
        EXPECT_EQ(hasStartMarker(args.argc(), args.argv()), row.found);
    }
}
