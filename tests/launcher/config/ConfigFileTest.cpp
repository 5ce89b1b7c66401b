/*
 * Runs parseConfigFile over small files written to a temporary directory and checks two results:
 * the launcher's fields and the trace text. The fixture brings directory, trace and launcher
 * together, and the test framework builds it anew for each test, so no setting carries over. The
 * last test needs no file: it calls matchOption on a character buffer and follows the two pointers
 * that mark the rest of the line.
 */
#include "launcher/config/ConfigFile.h"
#include "tests/launcher/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    // Must stay ahead of trace, whose initializer uses it; members are also destroyed in reverse
    // order, so the directory goes last.
    ScopedTempDir directory;
    TraceCapture trace{directory};
    TestLauncher launcher;
};

TEST_F(ConfigFileTest, SettingsReachTheirFieldsAndTheLastOneWins) {
    // The two near misses of the JDK key come after the valid lines, so a wrong match would
    // overwrite the expected value and show up.
    std::string path = directory.write("etc\\quorvane.conf",
                                       "# quorvane_jdkhome=commented out\r\n"
                                       "\r\n"
                                       "  \tquorvane_jdkhome=first\r\n"
                                       "quorvane_jdkhome=\"C:\\My JDK\"  \r\n"
                                       "jdkhome=key of another launcher class\n"
                                       "quorvane_jdkhome =blank before the equals sign\n"
                                       "quorvane_default_options=\"-J-Dq=\\\"a b\\\" --nosplash\"\n"
                                       "quorvane_extraclusters=C:\\x;;y\n"
                                       "quorvane_default_userdir=C:\\users\\u#1\n"
                                       "quorvane_default_cachedir=relative\\cache\n");
    ASSERT_TRUE(launcher.parseConfigFile(path.c_str()));

    EXPECT_EQ(launcher.jdkHome, "C:\\My JDK");
    // The outer quotes go first, then the backslash before each inner quote.
    EXPECT_EQ(launcher.defaultOptions, "-J-Dq=\"a b\" --nosplash");
    EXPECT_EQ(launcher.extraClusters, "C:\\x;;y");
    EXPECT_EQ(launcher.userDir, "C:\\users\\u#1");
    EXPECT_EQ(launcher.cacheDir, "relative\\cache");
    EXPECT_TRUE(trace.contains("parseConfigFile(" + path + ")"));
    EXPECT_TRUE(trace.contains("Option found: quorvane_jdkhome=C:\\My JDK"));
    EXPECT_TRUE(trace.contains("After replacement: -J-Dq=\"a b\" --nosplash"));
    EXPECT_TRUE(trace.contains("User dir: C:\\users\\u#1"));
    EXPECT_TRUE(trace.contains("Cache dir: relative\\cache"));
}

// A line longer than 4095 bytes is one line: a tail read as a line of its own would here be
// taken for the extra-clusters key.
TEST_F(ConfigFileTest, LongLinesAreReadWhole) {
    const std::string prefix = "quorvane_jdkhome=";
    // The prefix has 17 bytes, so 4078 letters follow and the second key name starts exactly at
    // offset 4095.
    std::string value(4095 - prefix.size(), 'j');
    value += "quorvane_extraclusters=C:\\piece" + std::string(2000, 'k');
    std::string path =
        directory.write("long.conf", prefix + value + "\nquorvane_default_options=x\n");
    ASSERT_TRUE(launcher.parseConfigFile(path.c_str()));

    EXPECT_EQ(launcher.jdkHome, value);
    EXPECT_EQ(launcher.extraClusters, "");
    EXPECT_EQ(launcher.defaultOptions, "x");
}

// A Ctrl-Z byte ends a file read in the runtime's text mode; it must not end the settings.
TEST_F(ConfigFileTest, ControlZDoesNotEndTheFile) {
    // The literal is split because a hex escape takes every hex digit that follows: "\x1ab" would
    // be one escape.
    std::string path = directory.write("ctrlz.conf", "quorvane_jdkhome=a\x1a"
                                                     "b\nquorvane_default_options=after\n");
    ASSERT_TRUE(launcher.parseConfigFile(path.c_str()));

    EXPECT_EQ(launcher.jdkHome, "a\x1a"
                                "b");
    EXPECT_EQ(launcher.defaultOptions, "after");
}

TEST_F(ConfigFileTest, MissingFileChangesNothing) {
    // Set beforehand so that a field cleared on failure would be noticed.
    launcher.jdkHome = "kept";
    std::string path = directory.path() + "\\etc\\absent.conf";
    EXPECT_FALSE(launcher.parseConfigFile(path.c_str()));

    EXPECT_EQ(launcher.jdkHome, "kept");
    EXPECT_TRUE(trace.contains("Cannot open file \"" + path + "\" for reading. "));
}

TEST(MatchOption, TracesTheKeyAndTheCutValue) {
    ScopedTempDir directory;
    TraceCapture trace(directory);
    char line[] = "jdkhome=\"C:\\jdk\" \r\n";
    char* cursor = line;
    // sizeof counts the closing NUL, so end points at that NUL and not behind it.
    char* end = line + sizeof line - 1;
    EXPECT_FALSE(config::matchOption(cursor, end, "default_options="));
    ASSERT_TRUE(config::matchOption(cursor, end, "jdkhome="));
    EXPECT_STREQ(cursor, "C:\\jdk");
    // The value "C:\jdk" has 6 characters; the closing quote, the blank and the line end are cut
    // off.
    EXPECT_EQ(end, cursor + 6);
    EXPECT_TRUE(trace.hasLine("Option found: jdkhome=C:\\jdk"));
}

} // namespace
