#include "support/ConsoleArguments.h"
#include "support/LaunchOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One command line and what is expected of it. The mode and process id count only when error is
// none, and option only when it is not; remaining is compared in both cases.
struct RequestRow {
    std::vector<std::string> arguments;
    ConsoleMode mode;
    std::uint32_t processId;
    ConsoleArgumentError error;
    const char* option;
    std::vector<std::string> remaining;
};

// Copies just the first argc entries, which is what later code would see. Two char** cannot become
// strings, so the braces choose the vector's range constructor.
std::vector<std::string> visible(int argc, char** argv) {
    return {argv, argv + argc};
}

// The pointers lead into the given strings, so the list must outlive them and stay unchanged. No
// null pointer follows the last one, unlike in main's argv: argc alone marks the end.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    return pointers;
}

constexpr auto none = ConsoleArgumentError::none;

// The first of the two options wins and the other is left unread. Only an accepted --console pair
// is removed; --la_ppid stays, as does everything after an error. For the process id, "12abc"
// passes as 12 and "" as 0, but "abc" is an error: the rows fit a rule that refuses a value of 0
// only when text is left unread. The word after --console is its value whatever it is, so
// "--console --la_ppid 5" is an invalid value and not a process id.
TEST(ConsoleRequest, FirstConsoleOrProcessOptionDecides) {
    const RequestRow rows[] = {
        {{}, ConsoleMode::attachToParent, 0, none, nullptr, {}},
        {{"a", "b"}, ConsoleMode::attachToParent, 0, none, nullptr, {"a", "b"}},
        {{"a", "--console", "suppress", "b"}, ConsoleMode::suppress, 0, none, nullptr, {"a", "b"}},
        {{"--console", "new"}, ConsoleMode::createNew, 0, none, nullptr, {}},
        {{"--console", "suppress", "--console", "new"},
         ConsoleMode::suppress,
         0,
         none,
         nullptr,
         {"--console", "new"}},
        {{"--console", "new", "--la_ppid", "7"},
         ConsoleMode::createNew,
         0,
         none,
         nullptr,
         {"--la_ppid", "7"}},
        {{"--la_ppid", "42", "--console", "new"},
         ConsoleMode::attachToProcess,
         42,
         none,
         nullptr,
         {"--la_ppid", "42", "--console", "new"}},
        {{"--la_ppid", "12abc"},
         ConsoleMode::attachToProcess,
         12,
         none,
         nullptr,
         {"--la_ppid", "12abc"}},
        {{"--la_ppid", "0"}, ConsoleMode::attachToProcess, 0, none, nullptr, {"--la_ppid", "0"}},
        {{"--la_ppid", ""}, ConsoleMode::attachToProcess, 0, none, nullptr, {"--la_ppid", ""}},
        // Not the options: other case, joined value, or a value position.
        {{"--Console", "new", "--console=new", "--LA_PPID", "3"},
         ConsoleMode::attachToParent,
         0,
         none,
         nullptr,
         {"--Console", "new", "--console=new", "--LA_PPID", "3"}},
        {{"--trace", "--console", "suppress"},
         ConsoleMode::suppress,
         0,
         none,
         nullptr,
         {"--trace"}},
        {{"x", "--console"},
         ConsoleMode::attachToParent,
         0,
         ConsoleArgumentError::missingValue,
         "--console",
         {"x", "--console"}},
        {{"--console", "NEW"},
         ConsoleMode::attachToParent,
         0,
         ConsoleArgumentError::invalidConsoleValue,
         "--console",
         {"--console", "NEW"}},
        {{"--console", "--la_ppid", "5"},
         ConsoleMode::attachToParent,
         0,
         ConsoleArgumentError::invalidConsoleValue,
         "--console",
         {"--console", "--la_ppid", "5"}},
        {{"--la_ppid"},
         ConsoleMode::attachToParent,
         0,
         ConsoleArgumentError::missingValue,
         "--la_ppid",
         {"--la_ppid"}},
        {{"--la_ppid", "abc", "--console", "new"},
         ConsoleMode::attachToParent,
         0,
         ConsoleArgumentError::invalidProcessId,
         "--la_ppid",
         {"--la_ppid", "abc", "--console", "new"}},
    };
    for (const RequestRow& row : rows) {
        std::string name;
        for (const std::string& argument : row.arguments) {
            name += "[" + argument + "]";
        }
        SCOPED_TRACE(name);
        // A copy, because the row is const while argv needs writable text.
        std::vector<std::string> texts = row.arguments;
        std::vector<char*> argv = pointersTo(texts);
        int argc = static_cast<int>(argv.size());

        const ConsoleRequest request = readLaunchOptions(argc, argv.data()).console;

        EXPECT_EQ(request.error, row.error);
        if (row.error == none) {
            EXPECT_EQ(request.mode, row.mode);
            EXPECT_EQ(request.processId, row.processId);
        } else {
            EXPECT_STREQ(request.option, row.option);
        }
        EXPECT_EQ(visible(argc, argv.data()), row.remaining);
    }
}

// The vector may be the array of a list that frees its strings: after the removal it must
// still hold every original string exactly once.
TEST(ConsoleRequest, RemovedPairMovesBehindTheNewEnd) {
    std::vector<std::string> texts = {"a", "--console", "new", "b", "c"};
    std::vector<char*> argv = pointersTo(texts);
    // Keeps the pointers in their first order, so that the comparison below is about the same
    // strings and not merely equal text.
    const std::vector<char*> original = argv;
    int argc = 5;

    readLaunchOptions(argc, argv.data());

    ASSERT_EQ(argc, 3);
    // The pair at positions 1 and 2 goes to the end and the others move up in order: 0 1 2 3 4
    // becomes 0 3 4 1 2, with argc 3 covering the first three.
    const std::vector<char*> expected = {original[0], original[3], original[4], original[1],
                                         original[2]};
    EXPECT_EQ(argv, expected);
}

struct ProcessIdRow {
    const char* text;
    std::uint32_t value;
    bool atEnd;
};

#if defined(__aarch64__)
constexpr bool isArm64 = true;
#else
constexpr bool isArm64 = false;
#endif

TEST(ParseProcessId, FollowsThe32BitRuntimeConversion) {
    const ProcessIdRow rows[] = {
        {"0", 0, true},
        {"", 0, true},
        {"1234", 1234, true},
        {"12abc", 12, false},
        {"007", 7, true},
        {" \t\v\f\r\n42", 42, true},
        {"42 ", 42, false},
        {"+5", 5, true},
        {"-1", 4294967295u, true},
        {"-4294967295", 1, true},
        {"4294967295", 4294967295u, true},
        {"4294967296", 4294967295u, true},
        {"99999999999999999999x", 4294967295u, false},
        {"abc", 0, false},
        {"   ", 0, false},
        {"+", 0, false},
        {"- 1", 0, false},
        {"0x10", 0, false},
    };
    for (const ProcessIdRow& row : rows) {
        SCOPED_TRACE(row.text);
        bool atEnd = !row.atEnd;
        EXPECT_EQ(parseProcessId(row.text, atEnd), row.value);
        EXPECT_EQ(atEnd, row.atEnd);
        // Where the runtime's unsigned long has 32 bits, it must agree with the runtime: the
        // x86 ones. Wine's ARM64 msvcrt saturates "-4294967295" where they give 1.
        if constexpr (sizeof(unsigned long) == sizeof(std::uint32_t) && !isArm64) {
            char* end = nullptr;
            EXPECT_EQ(std::strtoul(row.text, &end, 10), row.value);
            EXPECT_EQ(*end == '\0', row.atEnd);
        }
    }
}

} // namespace
