// The launch sequence, from the process start to the hand-off and back to the exit code.
//
// Steps, in this order: error mode; the launcher's options read in one pass (a valid
// "--console" and its value removed); trace set-up ("--trace"); console set-up ("--console",
// "--la_ppid"); installation; cluster file; the
// installation's configuration file; the command line ("--userdir", "--cachedir"); the user's
// configuration file (which cannot change the user directory, and is read only through one
// that names a single place: absolute, or relative to the launch directory);
// extra clusters; DLL search directory; platform cluster; argument vector; launch directory;
// platform library loaded; the platform's console (the companion's "--console" takes effect only
// here, so that all its reports reach its caller's standard error); startPlatform.
//
// Exit code: -1 when a step fails (the step has said why) or the platform library cannot be
// loaded or has no startPlatform; 0 when the platform cluster directory is missing; otherwise
// what startPlatform returned.
//
// Argument vector: fixed arguments of the launcher class; "--clusters"; "--userdir";
// "--default_userdir_root"; "--cachedir" (only when "--userdir" was not on the command line);
// the default options, split into tokens; the command-line arguments; "--jdkhome"; "--la_ppid";
// "-J-Dquorvane.user.dir=" and the directory the launcher was started from.
#include "launcher/QvLauncher.h"

#include "launcher/InstallationLayout.h"
#include "launcher/InstallationPath.h"
#include "launcher/config/ClusterList.h"
#include "launcher/config/ConfigFile.h"
#include "launcher/config/ConfigLine.h"
#include "launcher/config/UserDirectories.h"
#include "launcher/handoff/ArgList.h"
#include "launcher/handoff/PlatformLibrary.h"
#include "launcher/handoff/StartPlatform.h"
#include "support/Console.h"
#include "support/CurrentDirectory.h"
#include "support/Diagnostics.h"
#include "support/FileSystem.h"
#include "support/LaunchOptions.h"
#include "support/PathText.h"
#include "support/ShellFolders.h"
#include "support/WinApi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

// No critical-error or file-not-found boxes from the system for this process.
void quietSystemErrors() {
    UINT previous = SetErrorMode(0);
    SetErrorMode(previous | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void addPair(ArgList& args, const char* option, const std::string& value) {
    if (!value.empty()) {
        args.add(option);
        args.add(value);
    }
}

// The user directory as the platform will see it, which is where the user's file belongs. A
// directory below whatever drive or drive directory is current (\.NAME, \x, D:x) names a place
// anyone may have created: no file is read through it. launch is the directory the platform
// will run in, null for the start directory.
bool userConfigDirectory(const std::string& userDir, const char* launch, std::string& directory) {
    if (userDir.empty()) {
        traceMessage("No user directory, so no user configuration file.");
        return false;
    }
    PathForm form = pathForm(userDir);
    if (form == PathForm::Absolute) {
        directory = userDir;
        return true;
    }
    if (form != PathForm::Relative) {
        traceMessage("User directory \"%s\" is not an absolute path, so no user configuration "
                     "file.",
                     userDir.c_str());
        return false;
    }
    // The platform resolves it against the directory it runs in.
    directory = launch ? pathBelow(launch, userDir) : userDir;
    if (!makeAbsolutePath(directory)) {
        traceMessage("User directory \"%s\" cannot be made absolute, so no user configuration "
                     "file.",
                     userDir.c_str());
        return false;
    }
    return true;
}

// A long options value is read as it stood in its file, and its escapes removed again, into the
// block the vector keeps.
void addPlacedOptions(ArgList& args, const LaunchState::OptionsPlace& place) {
    std::unique_ptr<char[]> text(new char[place.size + 1]);
    if (!config::readFilePart(place.path.c_str(), place.offset, text.get(), place.size)) {
        reportFailure(SystemText::appended, Dialog::none, "Error while reading file \"%s\".",
                      place.path.c_str());
        return;
    }
    char* end = config::removeQuoteEscapes(text.get(), text.get() + place.size);
    *end = '\0';
    const std::size_t size = static_cast<std::size_t>(end - text.get());
    args.addFromText(std::move(text), size);
}

// What the platform receives is copied into the vector, a value of megabytes once, and the
// state, the texts it was made of and the rooms it was made in, ends here.
void fillArguments(ArgList& args, int argc, char** argv, std::uint32_t parentPid,
                   LaunchState state) {
    addPair(args, "--clusters", state.clusters);
    addPair(args, "--userdir", state.userDir);
    addPair(args, "--default_userdir_root", state.defaultUserDirRoot);
    if (!state.userDirOnCommandLine) {
        addPair(args, "--cachedir", state.cacheDir);
    }
    if (!state.optionsPlace.path.empty()) {
        addPlacedOptions(args, state.optionsPlace);
    } else if (!state.defaultOptions.empty()) {
        args.addFromText(state.defaultOptions);
    }
    for (int i = 0; i < argc; ++i) {
        args.add(argv[i]);
    }
    addPair(args, "--jdkhome", state.jdkHome);
    if (parentPid != 0) {
        addPair(args, "--la_ppid", std::to_string(parentPid));
    }
}

// The platform learns where the user started it, then runs from the launch directory (none: the
// start directory).
void enterLaunchDirectory(ArgList& args, const std::optional<std::string>& directory) {
    if (!directory) {
        return;
    }
    std::string startDirectory;
    if (currentDirectory(startDirectory)) {
        args.add(("-J-Dquorvane.user.dir=" + startDirectory).c_str());
    } else {
        reportFailure(SystemText::appended, Dialog::none, "Failed to get current directory");
    }
    traceMessage("Changing current directory to: \"%s\"", directory->c_str());
    SetCurrentDirectoryA(directory->c_str());
}

} // namespace

LaunchState::LaunchState(LaunchState&& other) noexcept = default;
LaunchState::~LaunchState() = default;

int QvLauncher::start(const char* commandLineText) {
    ArgList args(50);
    args.addFromText(commandLineText);
    return start(args.count(), args.data());
}

int QvLauncher::start(int argc, char** argv) {
    quietSystemErrors();
    const LaunchOptions options = readLaunchOptions(argc, argv);
    std::uint32_t parentPid = 0;
    if (!setupTrace(options, true) || !setupConsole(options.console, parentPid, consoleNotice) ||
        !locateInstallation() || !readClusterFile()) {
        return -1;
    }
    parseConfigFile((baseDir + "\\etc\\" + applicationName() + ".conf").c_str());
    if (!parseArgs(argc, argv, options)) {
        return -1;
    }
    readUserConfigFile();
    textFileRoom.release();
    addExtraClusters();

    SetDllDirectoryA(directoryPath(baseDir).c_str());
    std::string platformPath;
    if (!findPlatformClusterPath(platformPath)) {
        reportFailure(SystemText::omitted, Dialog::shown, "Could not find platform cluster:\n%s",
                      platformPath.c_str());
        return 0;
    }
    platformPath += platformLibrarySuffix;
    ArgList args(argc + 20);
    handOver(args, argc, argv, parentPid);
    args.fit();
    PlatformLibrary library;
    if (!library.load(platformPath.c_str())) {
        return -1;
    }
    enterPlatformConsole(options.console);
    return library.run(platformPath.c_str(), args.count(), args.data());
}

// The user's file may change everything but the user directory it was read from.
void QvLauncher::readUserConfigFile() {
    std::string directory;
    if (!userConfigDirectory(userDir, launchDirectory(), directory)) {
        return;
    }
    std::string savedUserDir = userDir;
    parseConfigFile((directory + "\\etc\\" + applicationName() + ".conf").c_str());
    userDir = savedUserDir;
}

// The platform cluster as written when that names a directory, else below the base directory;
// false when the path found names none.
bool QvLauncher::findPlatformClusterPath(std::string& path) {
    if (directoryExists(platformCluster.c_str())) {
        path = platformCluster;
        // Asked a second time only when tracing: the trace shows the answer of each check.
        return !traceEnabled() || directoryExists(path.c_str());
    }
    path = baseDir + "\\" + platformCluster;
    return directoryExists(path.c_str());
}

// The vector in its fixed order, the launch directory entered, and nothing of the launch's own
// left behind but the vector: what is named by the state is taken from it before it goes.
void QvLauncher::handOver(ArgList& args, int argc, char** argv, std::uint32_t parentPid) {
    addFixedArgs(args);
    // A base directory at a drive's root is entered as that root, not as the drive's current
    // directory.
    const char* launch = launchDirectory();
    const std::optional<std::string> launchPath =
        launch ? std::optional<std::string>(directoryPath(launch)) : std::nullopt;
    fillArguments(args, argc, argv, parentPid, std::move(static_cast<LaunchState&>(*this)));
    enterLaunchDirectory(args, launchPath);
}

bool QvLauncher::locateInstallation() {
    std::string executable = moduleFilePath();
    traceMessage("Executable: %s", executable.c_str());
    std::string binDir;
    std::string fileName;
    if (!splitAtLastBackslash(executable, binDir, fileName)) {
        return false;
    }
    appName = applicationNameOf(fileName);
    traceMessage("Application name: %s", appName.c_str());
    std::string base;
    std::string binName;
    if (!splitAtLastBackslash(binDir, base, binName)) {
        return false;
    }
    if (traceEnabled()) {
        traceCodePages();
    }
    baseDir = base;
    traceMessage("Base dir: %s", baseDir.c_str());
    return true;
}

void QvLauncher::addFixedArgs(ArgList& args) {
    args.add("-J-Dquorvane.importclass=org.quorvane.upgrade.AutoUpgrade");
    args.add("--branding");
    args.add("qv");
}

const char* QvLauncher::applicationName() {
    return "quorvane";
}

const char* QvLauncher::userDirKey() {
    return "quorvane_default_userdir=";
}

const char* QvLauncher::cacheDirKey() {
    return "quorvane_default_cachedir=";
}

const char* QvLauncher::optionsKey() {
    return "quorvane_default_options=";
}

const char* QvLauncher::extraClustersKey() {
    return "quorvane_extraclusters=";
}

const char* QvLauncher::jdkHomeKey() {
    return "quorvane_jdkhome=";
}

const char* QvLauncher::launchDirectory() {
    return nullptr;
}

std::string QvLauncher::appDataSubdir(const std::string& root, bool forCache) {
    return root + (forCache ? "\\Quorvane\\Cache\\" : "\\Quorvane\\");
}

bool QvLauncher::readClusterFile() {
    return config::readClusterFile(baseDir + "\\etc\\" + applicationName() + ".clusters", baseDir,
                                   textFileRoom, platformCluster, clusters);
}

void QvLauncher::addCluster(const char* path) {
    config::addCluster(baseDir, path, clusters);
}

void QvLauncher::addExtraClusters() {
    config::addExtraClusters(baseDir, extraClusters, clusters);
}

bool QvLauncher::parseConfigFile(const char* path) {
    config::ConfigKeys keys = {userDirKey(), cacheDirKey(), optionsKey(), extraClustersKey(),
                               jdkHomeKey()};
    return config::parseConfigFile(
        path, keys, textFileRoom,
        [this, path](config::ConfigSetting setting, char* value, char* end) {
            applyConfigSetting(path, setting, value, end);
        });
}

void QvLauncher::applyConfigSetting(const char* path, config::ConfigSetting setting, char* value,
                                    char* end) {
    switch (setting) {
    case config::ConfigSetting::userDir:
        findUserDir(value);
        traceMessage("User dir: %s", userDir.c_str());
        break;
    case config::ConfigSetting::cacheDir:
        findCacheDir(value);
        traceMessage("Cache dir: %s", cacheDir.c_str());
        break;
    case config::ConfigSetting::options:
        applyOptions(path, value, end);
        break;
    case config::ConfigSetting::extraClusters:
        extraClusters.assign(value, end);
        break;
    case config::ConfigSetting::jdkHome:
        jdkHome.assign(value, end);
        break;
    case config::ConfigSetting::none:
        break;
    }
}

// A value up to this size is copied at once; a longer one lies in the room until the room holds
// the next file, so it is read again from its file once the room is released.
constexpr std::size_t placedOptionsBytes = 64 * 1024;

void QvLauncher::applyOptions(const char* path, char* value, char* end) {
    const std::size_t size = static_cast<std::size_t>(end - value);
    std::size_t offset = 0;
    if (size > placedOptionsBytes && textFileRoom.holds(value, offset)) {
        std::string().swap(defaultOptions);
        optionsPlace = {path, offset, size};
        char* unescapedEnd = config::removeQuoteEscapes(value, end);
        *unescapedEnd = '\0';
        traceMessage("After replacement: %s", value);
        return;
    }
    optionsPlace = {};
    // Assigned, not replaced: the user's value goes into the room of the installation's.
    defaultOptions.assign(value, config::removeQuoteEscapes(value, end));
    traceMessage("After replacement: %s", defaultOptions.c_str());
}

bool QvLauncher::parseArgs(int argc, char** argv, const LaunchOptions& options) {
    return config::parseDirectoryOptions(argc, argv, options.directories, userDir, cacheDir,
                                         userDirOnCommandLine);
}

bool QvLauncher::findUserDir(const char* value) {
    traceMessage("QvLauncher::findUserDir()");
    return resolveDirectory(value, DirectoryKind::user);
}

bool QvLauncher::findCacheDir(const char* value) {
    traceMessage("QvLauncher::findCacheDir()");
    return resolveDirectory(value, DirectoryKind::cache);
}

std::string QvLauncher::computeDefaultUserDirRoot() {
    return computeDefaultRoot(DirectoryKind::user);
}

std::string QvLauncher::computeDefaultCacheDirRoot() {
    return computeDefaultRoot(DirectoryKind::cache);
}

const QvLauncher::DirectoryRow QvLauncher::directoryRows[] = {
    {&QvLauncher::userDir, &QvLauncher::defaultUserDirRoot, &ShellFolders::roamingAppData},
    {&QvLauncher::cacheDir, &QvLauncher::defaultCacheDirRoot, &ShellFolders::localAppData},
};

// "${HOME}" needs the home directory alone. Any other value needs the kind's default root, which
// the platform is told even when the value does not use it.
bool QvLauncher::resolveDirectory(const char* value, DirectoryKind kind) {
    const DirectoryRow& row = directoryRows[static_cast<int>(kind)];
    const config::DirectoryValue parts = config::splitDirectoryValue(value, kind);
    if (parts.placeholder == config::Placeholder::home) {
        if (!findUserHome(shellFolders, userHome)) {
            return false;
        }
        this->*row.directory = userHome + parts.rest;
        return true;
    }
    if (parts.placeholder == config::Placeholder::root) {
        traceMessage("Replacing %s", config::directoryKindRow(kind).rootPlaceholder);
    }
    std::string root = computeDefaultRoot(kind);
    this->*row.directory =
        parts.placeholder == config::Placeholder::root ? root + parts.rest : std::string(value);
    return true;
}

// The default root is left alone when the shell has no application-data folder.
std::string QvLauncher::computeDefaultRoot(DirectoryKind kind) {
    const DirectoryRow& row = directoryRows[static_cast<int>(kind)];
    std::string folder;
    if (!(shellFolders.*row.appData)(folder)) {
        return std::string();
    }
    std::string& root = this->*row.defaultRoot;
    root = config::defaultRootOf(appDataSubdir(folder, kind == DirectoryKind::cache));
    traceMessage("Default %sdir Root: %s", config::directoryKindRow(kind).name, root.c_str());
    return root;
}
