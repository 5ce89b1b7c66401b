#include "tests/launcher/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An installation BASE with its cluster file, and a start directory elsewhere, as when the
// launcher is started from a shortcut or a shell in another directory.
class ClusterListTest : public ::testing::Test {
protected:
    void SetUp() override { launcher.baseDir = base; }

    void writeClusters(const std::string& content) {
        directory.write("inst\\etc\\quorvane.clusters", content);
    }

    ScopedTempDir directory;
    TraceCapture trace{directory};
    TestLauncher launcher;
    std::string base = directory.makeDirectory("inst");
    std::string start = directory.makeDirectory("elsewhere");
    ScopedCurrentDirectory inStart{start};
};

TEST_F(ClusterListTest, EntriesResolveAgainstTheBaseDirectory) {
    writeClusters("# comment\n"
                  "\n"
                  "   \t\n"
                  "ide\tthe IDE\r\n"
                  "  java  \n"
                  "ide\n"
                  "extra/sub/../mods\n"
                  "platform\n"
                  "platform9\n"
                  "Platform\n"
                  "C:\\absolute\n");
    ASSERT_TRUE(launcher.readClusterFile());

    // The platform cluster is taken as written; the second platform entry is a cluster.
    EXPECT_EQ(launcher.platformCluster, "platform");
    EXPECT_EQ(launcher.clusters, base + "\\ide;" + base + "\\java;" + base + "\\ide;" + base +
                                     "\\extra\\mods;" + base + "\\platform9;" + base +
                                     "\\Platform;C:\\absolute");
    EXPECT_EQ(processCurrentDirectory(), start);
    // Leading blanks are skipped, trailing ones belong to the entry.
    EXPECT_TRUE(trace.hasLine("addCluster: java  "));
}

TEST_F(ClusterListTest, PlatformAlreadyKnownMakesEveryEntryACluster) {
    launcher.platformCluster = "C:\\found\\platform";
    writeClusters("platform\n");
    ASSERT_TRUE(launcher.readClusterFile());

    EXPECT_EQ(launcher.platformCluster, "C:\\found\\platform");
    EXPECT_EQ(launcher.clusters, base + "\\platform");
}

TEST_F(ClusterListTest, ExtraClustersFollowTheFileEntries) {
    writeClusters("one\n");
    ASSERT_TRUE(launcher.readClusterFile());
    launcher.extraClusters = ";;two;;;C:/three;";
    launcher.addExtraClusters();

    EXPECT_EQ(launcher.clusters, base + "\\one;" + base + "\\two;C:\\three");
    EXPECT_EQ(processCurrentDirectory(), start);
}

TEST_F(ClusterListTest, CommentsOnlyGiveNoClusters) {
    writeClusters("# nothing\n\n  # here\n");
    ASSERT_TRUE(launcher.readClusterFile());
    EXPECT_EQ(launcher.clusters, "");
}

// Cutting a long entry to the path limit could leave a shorter path that still resolves, and a
// cluster that was never written would be added.
TEST_F(ClusterListTest, EntriesTooLongAreRefusedNotCut) {
    const std::string tooLong = "C:\\" + std::string(300, 'a');
    const std::string resolvesTooLong = std::string(250, 'b');
    writeClusters("first\n" + tooLong + "\n" + resolvesTooLong + "\n" + "last\n");
    ASSERT_TRUE(launcher.readClusterFile());

    EXPECT_EQ(launcher.clusters, base + "\\first;" + base + "\\last");
    EXPECT_TRUE(trace.hasLine("Invalid cluster path: " + tooLong));
    // Plain, it fits alone: the installation is too deep for it, which the user is shown.
    EXPECT_TRUE(trace.contains("Invalid cluster path: " + resolvesTooLong + " "));
    EXPECT_NE(trace.text().find(" (206)\r\n"), std::string::npos);
}

TEST_F(ClusterListTest, ALongLineIsOneEntry) {
    const std::string entry = std::string(5000, 'c');
    writeClusters(entry + "\nnext\n");
    ASSERT_TRUE(launcher.readClusterFile());

    // Refused as one entry too long, never split into two clusters.
    EXPECT_EQ(launcher.clusters, base + "\\next");
}

TEST_F(ClusterListTest, MissingFileFails) {
    launcher.clusters = "stale";
    EXPECT_FALSE(launcher.readClusterFile());

    EXPECT_EQ(launcher.clusters, "");
    EXPECT_TRUE(
        trace.contains("Cannot open file \"" + base + "\\etc\\quorvane.clusters\" for reading. "));
}

// A base directory that cannot be made current matters only to an entry that needs it current:
// a relative entry is joined to it as text; one whose join would pass the path limit resolves
// against the unchanged current directory, and the failure is reported once for the list.
TEST_F(ClusterListTest, UnreachableBaseIsEnteredOnlyForEntriesThatNeedIt) {
    launcher.baseDir = base + "\\missing";
    std::string longJoin;
    for (int i = 0; i < 51; ++i) {
        longJoin += "x\\..\\";
    }
    longJoin += "abcd";
    launcher.extraClusters = "rel;" + longJoin + ";" + longJoin;
    launcher.addExtraClusters();

    EXPECT_EQ(launcher.clusters, base + "\\missing\\rel;" + start + "\\abcd;" + start + "\\abcd");
    EXPECT_EQ(processCurrentDirectory(), start);
    const std::string failure = "Failed to set current directory to \"" + base + "\\missing\"";
    std::vector<std::string> lines = trace.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.rfind(failure, 0) == 0; }),
              1);
}

} // namespace
