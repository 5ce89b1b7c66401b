#include "launcher/AppLauncher.h"

#include "tests/support/ScopedTempDir.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An installation around the demo platform library, which reports what it received into the
// file named by "--report"; the launch runs inside the test process.
class LaunchSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string library = DEMO_PLATFORM;
        std::replace(library.begin(), library.end(), '/', '\\');
        std::filesystem::create_directories(dir / "base\\platform7\\lib");
        std::filesystem::copy_file("Z:" + library,
                                   dir / "base\\platform7\\lib\\" LAUNCHER_PLATFORM_LIBRARY);
    }

    // What the platform received, up to the help text.
    std::string receivedArguments() const {
        std::string report = dir.read("report.txt");
        return report.substr(0, report.find("Help text"));
    }

    ScopedTempDir dir;
    ScopedCurrentDirectory startDirectory{dir.path()};
};

// Finds its installation where the test put it, not beside the test program.
template <typename Launcher> class PlacedLauncher : public Launcher {
public:
    PlacedLauncher(const std::string& baseDirectory, const std::string& platformDirectory)
        : base(baseDirectory), platform(platformDirectory) {}
    bool locateInstallation() override {
        this->baseDir = base;
        this->appName = "myapp";
        this->platformCluster = platform;
        return true;
    }

private:
    std::string base;
    std::string platform;
};

} // namespace

TEST_F(LaunchSequenceTest, TextFormSplitsTheTextIntoTheArguments) {
    dir.write("base\\etc\\myapp.clusters", "");
    PlacedLauncher<AppLauncher> launcher(dir / "base", dir / "base\\platform7");
    std::string command = "--report \"" + (dir / "report.txt") + "\" \"two words\" last";
    EXPECT_EQ(launcher.start(command.c_str()), 0);
    EXPECT_EQ(receivedArguments(), "startPlatform received 5 arguments:\n"
                                   "  [0] \"--report\"\n"
                                   "  [1] \"" +
                                       dir / "report.txt" +
                                       "\"\n"
                                       "  [2] \"two words\"\n"
                                       "  [3] \"last\"\n"
                                       "  [4] \"-J-Dquorvane.user.dir=" +
                                       dir.path() + "\"\n");
}

// The base class takes its platform cluster from the cluster file, relative to the base
// directory, puts its fixed arguments first and leaves the current directory alone.
TEST_F(LaunchSequenceTest, BaseClassFindsItsPlatformInTheClusterFile) {
    dir.write("base\\etc\\quorvane.clusters", "platform7\nextra\n");
    dir.write("base\\etc\\quorvane.conf", "quorvane_jdkhome=C:\\jdk\n");
    PlacedLauncher<QvLauncher> launcher(dir / "base", "");
    std::string command = "--report \"" + (dir / "report.txt") + "\"";
    EXPECT_EQ(launcher.start(command.c_str()), 0);
    EXPECT_EQ(receivedArguments(),
              "startPlatform received 9 arguments:\n"
              "  [0] \"-J-Dquorvane.importclass=org.quorvane.upgrade.AutoUpgrade\"\n"
              "  [1] \"--branding\"\n"
              "  [2] \"qv\"\n"
              "  [3] \"--clusters\"\n"
              "  [4] \"" +
                  dir / "base\\extra" +
                  "\"\n"
                  "  [5] \"--report\"\n"
                  "  [6] \"" +
                  dir / "report.txt" +
                  "\"\n"
                  "  [7] \"--jdkhome\"\n"
                  "  [8] \"C:\\jdk\"\n");
}

// A platform directory that does not exist is taken as relative to the base directory before
// the launch gives up, with exit code 0 rather than -1.
TEST_F(LaunchSequenceTest, MissingPlatformClusterEndsWithZero) {
    dir.write("base\\etc\\myapp.clusters", "");
    PlacedLauncher<AppLauncher> launcher(dir / "base", "no-such-platform");
    TraceCapture trace(dir);
    EXPECT_EQ(launcher.start(""), 0);
    std::string expected = "Could not find platform cluster:\r\n" + dir / "base\\no-such-platform";
    EXPECT_NE(trace.text().find(expected), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "report.txt"));
}
