/*
 * Checks where the launcher gets its user and cache directories: from command-line arguments
 * through parseArgs, and from configured values through findUserDir and findCacheDir. Expected
 * paths are built from the current directory, USERPROFILE and the shell folders of the machine
 * running the tests. These are process-wide or machine-wide state, so the tests change them
 * through guard objects or ask the system for them. A new launcher is used wherever earlier
 * results would influence the next check.
 */
#include "tests/launcher/config/ConfigTestSupport.h"

#include "support/LaunchOptions.h"
#include "support/WinApi.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string shellFolderForTest(int csidl) {
    // Zero-filled, so a failed call gives an empty string.
    char buffer[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
    return buffer;
}

// onCommandLine concerns the user directory alone: a row with just a cache directory expects
// false.
struct ArgsRow {
    const char* name;
    std::vector<std::string> args;
    bool accepted;
    std::string userDir;
    std::string cacheDir;
    bool onCommandLine;
};

TEST(ParseArgs, TakesUserAndCacheDirectories) {
    ScopedTempDir directory;
    TraceCapture trace(directory);
    const std::string start = directory.path();
    // Relative arguments are expected below this directory. The guard is declared after directory
    // and so is destroyed before it; Windows does not remove a directory that is still a process's
    // current one.
    ScopedCurrentDirectory inStart(start);
    // With "C:\" this makes 303 characters, more than the 260 of MAX_PATH.
    const std::string tooLong = "C:\\" + std::string(300, 'u');

    // The argument after an option is its value even if it starts with dashes, and a repeated
    // option takes the last value. Spellings with other case or an equals sign are accepted but
    // set nothing.
    const ArgsRow rows[] = {
        {"relative", {"--userdir", "rel/u"}, true, start + "\\rel\\u", "", true},
        {"absolute with dots", {"--userdir", "C:/a/b/../u"}, true, "C:\\a\\u", "", true},
        {"twice", {"--userdir", "one", "x", "--userdir", "two"}, true, start + "\\two", "", true},
        {"cache only", {"--cachedir", "c"}, true, "", start + "\\c", false},
        {"both in any order",
         {"--cachedir", "c", "--userdir", "u"},
         true,
         start + "\\u",
         start + "\\c",
         true},
        {"value with dashes", {"--userdir", "--nosplash"}, true, start + "\\--nosplash", "", true},
        {"other spellings", {"--UserDir", "x", "--userdir=y", "--cachedir=z"}, true, "", "", false},
        {"user dir last", {"x", "--userdir"}, false, "", "", false},
        {"cache dir last", {"--cachedir"}, false, "", "", false},
        {"too long is refused", {"--userdir", tooLong}, false, "", "", false},
        {"too long cache dir", {"--cachedir", tooLong}, false, "", "", false},
    };
    for (const ArgsRow& row : rows) {
        SCOPED_TRACE(row.name);
        TestLauncher launcher;
        std::vector<char*> argv;
        // argv points into these strings, so they must stay unchanged in number and alive until
        // parseArgs has returned.
        std::vector<std::string> copies = row.args;
        for (std::string& arg : copies) {
            argv.push_back(&arg[0]);
        }
        int argc = static_cast<int>(argv.size());
        // argv holds no program name: its first element is already an argument.
        const LaunchOptions options = readLaunchOptions(argc, argv.data());
        EXPECT_EQ(launcher.parseArgs(argc, argv.data(), options), row.accepted);
        EXPECT_EQ(launcher.userDir, row.userDir);
        EXPECT_EQ(launcher.cacheDir, row.cacheDir);
        EXPECT_EQ(launcher.userDirOnCommandLine, row.onCommandLine);
    }
    // The trace gathers the output of all rows, so it is checked once after the loop.
    EXPECT_TRUE(trace.contains("User directory path \"" + tooLong + "\" is not valid."));
    EXPECT_TRUE(trace.contains("Argument is missing for \"--userdir\" option."));
}

// Sets or removes USERPROFILE in the runtime's environment and puts the old value back.
class ProfileVariable {
public:
    ProfileVariable() {
        const char* value = std::getenv("USERPROFILE");
        // Remembered apart from the text, so that a variable that was not set is removed again and
        // not restored as an empty one.
        wasSet = value != nullptr;
        // Copied, because the pointer from getenv may become invalid once the environment changes.
        saved = wasSet ? value : "";
    }
    ~ProfileVariable() { wasSet ? set(saved) : remove(); }
    ProfileVariable(const ProfileVariable&) = delete;
    ProfileVariable& operator=(const ProfileVariable&) = delete;

    void set(const std::string& value) { _putenv_s("USERPROFILE", value.c_str()); }
    // In the Microsoft runtime, an assignment with nothing after the equals sign deletes the
    // variable.
    void remove() { _putenv("USERPROFILE="); }

private:
    bool wasSet;
    std::string saved;
};

TEST(FindUserDir, HomeComesFromUserProfileOrTheDesktopParent) {
    ProfileVariable profile;
    std::string desktop = shellFolderForTest(CSIDL_DESKTOP);
    // For a desktop at "C:\Users\me\Desktop" this gives "C:\Users\me".
    std::string desktopParent = desktop.substr(0, desktop.rfind('\\'));

    profile.set("C:\\homes\\me");
    TestLauncher withProfile;
    ASSERT_TRUE(withProfile.findUserDir("${HOME}\\.app"));
    EXPECT_EQ(withProfile.userDir, "C:\\homes\\me\\.app");
    // "${HOME}" needs no default root, so none is computed.
    EXPECT_EQ(withProfile.defaultUserDirRoot, "");
    // The home directory is found once and shared with the cache directory.
    profile.set("C:\\changed");
    ASSERT_TRUE(withProfile.findCacheDir("${HOME}/cache"));
    EXPECT_EQ(withProfile.cacheDir, "C:\\homes\\me/cache");

    profile.remove();
    // A second launcher is needed because the first one keeps the home directory it has already
    // found.
    TestLauncher withoutProfile;
    ASSERT_TRUE(withoutProfile.findUserDir("${HOME}\\.app"));
    EXPECT_EQ(withoutProfile.userDir, desktopParent + "\\.app");
}

// directory is expected in the cache or user field, as forCache says; the root of the other kind
// must stay empty.
struct PlaceholderRow {
    const char* value;
    bool forCache;
    std::string directory;
    std::string userRoot;
    std::string cacheRoot;
};

TEST(FindUserDir, DefaultRootPlaceholdersOnlyAtTheStart) {
    const std::string roaming = shellFolderForTest(CSIDL_APPDATA) + "\\Quorvane";
    const std::string local = shellFolderForTest(CSIDL_LOCAL_APPDATA) + "\\Quorvane\\Cache";
    // The default root is computed even for plain text or an empty value, not just where its
    // placeholder occurs. A placeholder that is unknown, in other case or not at the start stays
    // in the directory as text.
    const PlaceholderRow rows[] = {
        {"${DEFAULT_USERDIR_ROOT}\\dev", false, roaming + "\\dev", roaming, ""},
        {"${DEFAULT_CACHEDIR_ROOT}\\dev", false, "${DEFAULT_CACHEDIR_ROOT}\\dev", roaming, ""},
        {"${DEFAULT_CACHEDIR_ROOT}/c", true, local + "/c", "", local},
        {"${DEFAULT_USERDIR_ROOT}\\c", true, "${DEFAULT_USERDIR_ROOT}\\c", "", local},
        {"plain\\relative", false, "plain\\relative", roaming, ""},
        {"x${HOME}", false, "x${HOME}", roaming, ""},
        {"${home}\\x", false, "${home}\\x", roaming, ""},
        {"", true, "", "", local},
        {"${APPNAME}", false, "${APPNAME}", roaming, ""},
    };
    for (const PlaceholderRow& row : rows) {
        SCOPED_TRACE(row.value);
        TestLauncher launcher;
        // One call per launcher, so a root filled in for the wrong kind would be seen.
        bool found =
            row.forCache ? launcher.findCacheDir(row.value) : launcher.findUserDir(row.value);
        ASSERT_TRUE(found);
        EXPECT_EQ(row.forCache ? launcher.cacheDir : launcher.userDir, row.directory);
        EXPECT_EQ(launcher.defaultUserDirRoot, row.userRoot);
        EXPECT_EQ(launcher.defaultCacheDirRoot, row.cacheRoot);
    }
}

} // namespace
