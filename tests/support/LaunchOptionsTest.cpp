#include "support/LaunchOptions.h"

#include "tests/support/Argv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TraceRow {
    std::vector<std::string> arguments;
    // Kept apart from value: a "--trace" at the end still turns tracing on, with no value.
    bool trace;
    const char* value; // null: none, or missing
    bool startMarker;
};

// The first "--trace" wins and takes whatever follows as its value, even another option; a start
// marker taken this way still counts as a marker. Names match whole and by case, so "--TRACE",
// "--trace=a" and "--la_start_appx" are ignored.
TEST(LaunchOptions, FirstTraceAndAnyStartMarker) {
    const TraceRow rows[] = {
        {{}, false, nullptr, false},
        {{"--trace", "a", "--trace", "b"}, true, "a", false},
        {{"--trace", ""}, true, "", false},
        {{"x", "--trace"}, true, nullptr, false},
        // The pair taken out leaves "--trace" last.
        {{"--console", "new", "--trace"}, true, nullptr, false},
        {{"--trace", "--console", "new"}, true, "--console", false},
        {{"--TRACE", "a", "--trace=a"}, false, nullptr, false},
        {{"--la_start_app"}, false, nullptr, true},
        {{"x", "--la_start_au"}, false, nullptr, true},
        {{"--trace", "--la_start_au"}, true, "--la_start_au", true},
        {{"--la_start_appx"}, false, nullptr, false},
        {{"--LA_START_APP"}, false, nullptr, false},
    };
    for (const TraceRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        Argv args(row.arguments);
        int argc = args.argc();
        const LaunchOptions options = readLaunchOptions(argc, args.argv());
        EXPECT_EQ(options.trace, row.trace);
        EXPECT_EQ(options.traceValue ? std::string(options.traceValue) : "<none>",
                  row.value ? std::string(row.value) : "<none>");
        EXPECT_EQ(options.startMarker, row.startMarker);
    }
}

// "u:" a "--userdir" value, "c:" a "--cachedir" value, "u" or "c" alone a missing value.
std::vector<std::string> described(const std::vector<DirectoryArgument>& directories) {
    std::vector<std::string> texts;
    for (const DirectoryArgument& argument : directories) {
        const std::string option = argument.option == DirectoryKind::user ? "u" : "c";
        texts.push_back(argument.value ? option + ":" + argument.value : option);
    }
    return texts;
}

// The expected directories are written as described() gives them, in command line order.
struct DirectoryRow {
    std::vector<std::string> arguments;
    std::vector<std::string> directories;
};

// A directory option takes the next argument even if that is an option itself, which then no
// longer counts as one. A valid "--console new" is gone before the value is looked up, so
// "--userdir --console new x" gives "x"; "--console bad" is no such pair and becomes the value.
TEST(LaunchOptions, DirectoriesInOrderFromWhatThePlatformReceives) {
    const DirectoryRow rows[] = {
        {{"a", "b"}, {}},
        {{"--userdir", "u1", "--cachedir", "c", "--userdir", "u2"}, {"u:u1", "c:c", "u:u2"}},
        {{"--userdir", "--cachedir", "c"}, {"u:--cachedir", "c:c"}},
        {{"--cachedir", "--userdir", "u"}, {"c:--userdir"}},
        {{"--userdir", "--userdir", "u"}, {"u:--userdir"}},
        {{"--userdir", "--console", "new", "x"}, {"u:x"}},
        {{"--userdir", "--console", "new"}, {"u"}},
        {{"--userdir", "--la_ppid", "5"}, {"u:--la_ppid"}},
        {{"--userdir", "--console", "bad"}, {"u:--console"}},
        {{"--cachedir", "c", "--userdir"}, {"c:c", "u"}},
        {{"--cachedir", "--trace", "t"}, {"c:--trace"}},
        {{"--UserDir", "x", "--userdir=y"}, {}},
    };
    for (const DirectoryRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        Argv args(row.arguments);
        int argc = args.argc();
        EXPECT_EQ(described(readLaunchOptions(argc, args.argv()).directories), row.directories);
    }
}

TEST(LaunchOptions, AFirstProcessOptionKeepsALaterConsolePair) {
    Argv args({"--trace", "t", "--la_ppid", "42", "--console", "new", "--userdir", "u"});
    int argc = args.argc();
    const LaunchOptions options = readLaunchOptions(argc, args.argv());
    // Eight arguments went in and argc is still eight, so neither the "--la_ppid" pair nor the
    // later "--console" pair was taken out.
    EXPECT_EQ(argc, 8);
    EXPECT_EQ(options.console.mode, ConsoleMode::attachToProcess);
    EXPECT_EQ(options.console.processId, 42u);
    EXPECT_EQ(described(options.directories), std::vector<std::string>{"u:u"});
}

} // namespace
