#include "launcher/handoff/ArgList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> tokens(const std::string& text) {
    ArgList list(0);
    list.addFromText(text);
    return std::vector<std::string>(list.data(), list.data() + list.count());
}

// The same text in a block the list takes over: every token lies in that block, none copied.
std::vector<std::string> tokensInPlace(const std::string& text) {
    std::unique_ptr<char[]> block(new char[text.size() + 1]);
    std::memcpy(block.get(), text.c_str(), text.size() + 1);
    const char* begin = block.get();
    ArgList list(0);
    list.addFromText(std::move(block), text.size());
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_TRUE(list.data()[i] >= begin && list.data()[i] <= begin + text.size()) << i;
    }
    return std::vector<std::string>(list.data(), list.data() + list.count());
}

// Leading separators change no token but make the text long enough for a block of its own.
std::string longVersion(const char* text) {
    return std::string(2000, ' ') + text;
}

} // namespace

TEST(ArgListTokenizer, SplitsByTheRulesOfQuotesAndSeparators) {
    using Tokens = std::vector<std::string>;
    struct Row {
        const char* text;
        Tokens expected;
    } rows[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"a b", {"a", "b"}},
        {"a \t\r\n  b", {"a", "b"}},
        {"\"\"", {}},
        {"\"\" word", {"", "word"}},
        {"a\"b c\"d", {"ab cd"}},
        {"-Xmx512m \"-Dname=a b\"", {"-Xmx512m", "-Dname=a b"}},
        {"open \"rest of  text", {"open", "rest of  text"}},
        {"open \"", {"open"}},
        {"a\\\"b c\"", {"a\\b c"}},
        {"back\\slash", {"back\\slash"}},
        {"v\vt\ff", {"v\vt\ff"}},
        {"caf\xc3\xa9 \xe6\x97\xa5", {"caf\xc3\xa9", "\xe6\x97\xa5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(tokens(row.text), row.expected);
        EXPECT_EQ(tokens(longVersion(row.text)), row.expected);
        EXPECT_EQ(tokensInPlace(row.text), row.expected);
        EXPECT_EQ(tokensInPlace(longVersion(row.text)), row.expected);
    }
}

// A long text's tokens lie in a block of the list's own, which fit() may move: they outlive the
// text and come through fit() whole.
TEST(ArgListTokenizer, KeepsTheTokensOfALongTextThroughFit) {
    ArgList list(1);
    list.add("first");
    {
        std::string text = longVersion("-J-Xmx1g \"-Dtitle=My App\" \"\" last");
        list.addFromText(text);
        text.assign(text.size(), 'x');
    }
    const std::vector<std::string> expected = {"first", "-J-Xmx1g", "-Dtitle=My App", "", "last"};
    EXPECT_EQ(std::vector<std::string>(list.data(), list.data() + list.count()), expected);

    list.fit();
    EXPECT_EQ(std::vector<std::string>(list.data(), list.data() + list.count()), expected);
    EXPECT_EQ(list.data()[list.count()], nullptr);
}

// A long text's tokens get slots of their own, as many as its runs between separators; what
// quotes joined is given back, and the list's spare slots behind the tokens stay null.
TEST(ArgListTokenizer, ALongTextLeavesTheSpareSlotsNull) {
    ArgList list(4);
    list.add("first");
    list.addFromText(longVersion("a \"b c\" d"));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.slots(), 4 + 3);
    for (int i = list.count(); i < list.slots(); ++i) {
        EXPECT_EQ(list.data()[i], nullptr);
    }
    EXPECT_STREQ(list.data()[2], "b c");
}

TEST(ArgListTokenizer, KeepsATokenLongerThanOneKilobyteWhole) {
    std::string longToken(5000, 'x');
    EXPECT_EQ(tokens("a " + longToken + " b"), (std::vector<std::string>{"a", longToken, "b"}));
}

// Grown from no slot at all and from fifty, past every size it had on the way.
TEST(ArgList, GrowsAndKeepsItsArguments) {
    for (int initial : {0, 50}) {
        SCOPED_TRACE(initial);
        ArgList list(initial);
        EXPECT_EQ(list.count(), 0);
        for (int i = 0; i < 200; ++i) {
            list.add(std::to_string(i).c_str());
        }
        ASSERT_EQ(list.count(), 200);
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(list.data()[i], std::to_string(i));
        }
    }
}

TEST(ArgList, CopiesWhatItIsGiven) {
    char text[] = "original";
    ArgList list(2);
    EXPECT_EQ(list.data()[0], nullptr);
    EXPECT_EQ(list.data()[1], nullptr);
    list.add(text);
    list.add("");
    text[0] = 'X';
    EXPECT_STREQ(list.data()[0], "original");
    EXPECT_NE(list.data()[0], text);
    EXPECT_STREQ(list.data()[1], "");
}

// Short texts share blocks and long ones have their own, which fit() may move: every text must
// come through whole, in order, with one null slot behind the last.
TEST(ArgList, FitKeepsEveryTextAndLeavesOneNullSlot) {
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        expected.push_back(i % 500 == 7 ? std::string(1024 + i, 'a' + i % 26) : std::to_string(i));
    }
    ArgList list(4);
    for (const std::string& text : expected) {
        list.add(text.c_str());
    }
    list.fit();
    EXPECT_EQ(list.slots(), list.count() + 1);
    EXPECT_EQ(list.data()[list.count()], nullptr);
    EXPECT_EQ(std::vector<std::string>(list.data(), list.data() + list.count()), expected);

    list.add("after");
    expected.push_back("after");
    list.fit();
    EXPECT_EQ(list.slots(), list.count() + 1);
    EXPECT_EQ(std::vector<std::string>(list.data(), list.data() + list.count()), expected);
}

// The vector stays in the platform's process: fit() leaves the shared blocks no bigger than the
// texts in them, but for the end of each full block that the next text did not fit, and a text
// added afterwards gets room again.
TEST(ArgList, FitLeavesNoSpareRoomInTheSharedBlocks) {
    for (int texts : {1, 20, 1900}) {
        SCOPED_TRACE(texts);
        ArgList list(texts);
        std::size_t bytes = 0;
        for (int i = 0; i < texts; ++i) {
            const std::string text = "arg" + std::to_string(i);
            list.add(text.c_str());
            bytes += text.size() + 1;
        }
        list.fit();
        EXPECT_GE(list.sharedTextBytes(), bytes);
        EXPECT_LT(list.sharedTextBytes(), bytes + 64);
        EXPECT_STREQ(list.data()[texts - 1], ("arg" + std::to_string(texts - 1)).c_str());
        list.add("after");
        list.fit();
        EXPECT_LT(list.sharedTextBytes(), bytes + 6 + 64);
        EXPECT_STREQ(list.data()[texts], "after");
    }
}

// A string, long or short, is copied, and ends at its first NUL as the C string the platform
// reads; fit() keeps every text.
TEST(ArgList, CopiesStringsAndEndsThemAtTheirFirstNul) {
    ArgList list(1);
    {
        std::string longText(5000, 'c');
        std::string roomy(2000, 'r');
        roomy.reserve(64 * 1024);
        list.add(longText);
        list.add(std::string("short"));
        list.add(std::string("cut\0off", 7));
        list.add(roomy);
        longText.assign(5000, 'x');
        roomy.assign(2000, 'x');
    }
    const std::vector<std::string> expected = {std::string(5000, 'c'), "short", "cut",
                                               std::string(2000, 'r')};
    EXPECT_EQ(std::vector<std::string>(list.data(), list.data() + list.count()), expected);

    list.fit();
    EXPECT_EQ(std::vector<std::string>(list.data(), list.data() + list.count()), expected);
    EXPECT_EQ(list.data()[list.count()], nullptr);
}
