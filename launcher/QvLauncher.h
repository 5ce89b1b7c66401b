// The launcher object: all state of one launch, and the variation points through which a
// launcher class changes names, keys and the way the installation is found.
#pragma once

#include "launcher/config/DirectoryValue.h"
#include "launcher/config/TextFile.h"
#include "support/ShellFolders.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ArgList;
struct LaunchOptions;

namespace config {
enum class ConfigSetting;
} // namespace config

// All that a launch computes up to the hand-off. The launcher holds it while the steps run; the
// filling of the argument vector takes it over whole, moves what the platform receives into the
// vector and lets the rest end with it: the platform library starts the JVM in this process,
// whose heap must find room in its address space.
struct LaunchState {
    LaunchState() = default;
    // Out of line: written out inline at each use, the moves and destructions of all members
    // would push the launcher's image past a 64 KB step of the address space it leaves.
    LaunchState(LaunchState&& other) noexcept;
    ~LaunchState();

    std::string baseDir;
    std::string appName;
    std::string platformCluster;
    std::string userHome;
    std::string userDir;
    std::string cacheDir;
    std::string defaultUserDirRoot;
    std::string defaultCacheDirRoot;
    std::string clusters;
    std::string extraClusters;
    std::string defaultOptions;
    // A long options value that applies, where it lies in its file: the vector reads it from
    // there once the room is released, so that the launch never holds two long values, or a
    // value and the room, at once. No path while the value that applies is defaultOptions.
    struct OptionsPlace {
        std::string path;
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    OptionsPlace optionsPlace;
    std::string jdkHome;
    // Set by parseArgs before anything reads it.
    bool userDirOnCommandLine = false;
    // The shell's folders, asked once for the whole launch.
    ShellFolders shellFolders;
    // The cluster file and both configuration files are read into it in turn.
    config::WholeFileRoom textFileRoom;
};

class QvLauncher : protected LaunchState {
public:
    QvLauncher() = default;
    virtual ~QvLauncher() = default;
    QvLauncher(const QvLauncher&) = delete;
    QvLauncher& operator=(const QvLauncher&) = delete;

    // The launch sequence, whose result is the process exit code, and its form for a host that
    // holds the arguments as one text.
    int start(int argc, char** argv);
    int start(const char* commandLineText);

    virtual bool locateInstallation();

    // The variation points of the base class, and the configuration operations, which hand the
    // object's state to config/.
    virtual void addFixedArgs(ArgList& args);
    virtual bool findUserDir(const char* value);
    virtual bool findCacheDir(const char* value);
    virtual const char* applicationName();
    virtual const char* userDirKey();
    virtual const char* cacheDirKey();
    virtual const char* optionsKey();
    virtual const char* extraClustersKey();
    virtual const char* jdkHomeKey();
    virtual const char* launchDirectory();
    virtual std::string appDataSubdir(const std::string& root, bool forCache);
    bool readClusterFile();
    void addCluster(const char* path);
    void addExtraClusters();
    bool parseConfigFile(const char* path);
    // argv is what the platform receives; options were read from it by readLaunchOptions.
    bool parseArgs(int argc, char** argv, const LaunchOptions& options);
    std::string computeDefaultUserDirRoot();
    std::string computeDefaultCacheDirRoot();

private:
    // One row for each directory kind, in the order of DirectoryKind: the fields its
    // value and its default root go to, and the shell folder below which the default lies.
    struct DirectoryRow {
        std::string QvLauncher::*directory;
        std::string QvLauncher::*defaultRoot;
        bool (ShellFolders::*appData)(std::string& folder);
    };
    static const DirectoryRow directoryRows[];

    void readUserConfigFile();
    bool findPlatformClusterPath(std::string& path);
    void handOver(ArgList& args, int argc, char** argv, std::uint32_t parentPid);
    void applyConfigSetting(const char* path, config::ConfigSetting setting, char* value,
                            char* end);
    void applyOptions(const char* path, char* value, char* end);
    bool resolveDirectory(const char* value, DirectoryKind kind);
    std::string computeDefaultRoot(DirectoryKind kind);
};
