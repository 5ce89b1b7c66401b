// The launch sequence, from the process start to the hand-off and back to the exit code.
//
// Steps, in this order: error mode; trace set-up ("--trace"); console set-up ("--console",
// "--la_ppid"; may remove "--console" and its value); installation; cluster file; the
// installation's configuration file; the command line ("--userdir", "--cachedir"); the user's
// configuration file (which cannot change the user directory, and is not read without one);
// extra clusters; DLL search directory; platform cluster; argument vector; launch directory;
// startPlatform.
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

#include "launcher/handoff/ArgList.h"
#include "launcher/handoff/PlatformLibrary.h"
#include "launcher/handoff/StartPlatform.h"
#include "support/Console.h"
#include "support/Diagnostics.h"
#include "support/CurrentDirectory.h"
#include "support/FileSystem.h"
#include "support/WinApi.h"

#include <cstdint>
#include <string>

namespace {

// No critical-error or file-not-found boxes from the system for this process.
void quietSystemErrors() {
    UINT previous = SetErrorMode(0);
    SetErrorMode(previous | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void addPair(ArgList& args, const char* option, const std::string& value) {
    if (!value.empty()) {
        args.add(option);
        args.add(value.c_str());
    }
}

} // namespace

int QvLauncher::start(const char* commandLineText) {
    ArgList args(50);
    args.addFromText(commandLineText);
    return start(args.count(), args.data());
}

int QvLauncher::start(int argc, char** argv) {
    quietSystemErrors();
    std::uint32_t parentPid = 0;
    if (!setupTrace(argc, argv, true) || !setupConsole(argc, argv, parentPid, consoleNotice) ||
        !locateInstallation() || !readClusterFile()) {
        return -1;
    }
    parseConfigFile((baseDir + "\\etc\\" + applicationName() + ".conf").c_str());
    if (!parseArgs(argc, argv)) {
        return -1;
    }
    readUserConfigFile();
    addExtraClusters();

    SetDllDirectoryA(baseDir.c_str());
    std::string platformPath = platformClusterPath();
    if (!directoryExists(platformPath.c_str())) {
        reportFailure(false, true, "Could not find platform cluster:\n%s", platformPath.c_str());
        return 0;
    }
    ArgList args(argc + 20);
    fillArguments(args, argc, argv, parentPid);
    platformPath += platformLibrarySuffix;
    enterLaunchDirectory(args);
    PlatformLibrary library;
    return library.run(platformPath.c_str(), args.count(), args.data());
}

// The user's file may change everything but the user directory it was read from. Without a
// user directory there is no such file: "\\etc\\NAME.conf" would name a file at the root of
// whatever drive is current, which anyone may have put there.
void QvLauncher::readUserConfigFile() {
    if (userDir.empty()) {
        traceMessage("No user directory, so no user configuration file.");
        return;
    }
    std::string savedUserDir = userDir;
    parseConfigFile((userDir + "\\etc\\" + applicationName() + ".conf").c_str());
    userDir = savedUserDir;
}

std::string QvLauncher::platformClusterPath() {
    if (directoryExists(platformCluster.c_str())) {
        return platformCluster;
    }
    return baseDir + "\\" + platformCluster;
}

void QvLauncher::fillArguments(ArgList& args, int argc, char** argv, std::uint32_t parentPid) {
    addFixedArgs(args);
    addPair(args, "--clusters", clusters);
    addPair(args, "--userdir", userDir);
    addPair(args, "--default_userdir_root", defaultUserDirRoot);
    if (!userDirOnCommandLine) {
        addPair(args, "--cachedir", cacheDir);
    }
    if (!defaultOptions.empty()) {
        args.addFromText(defaultOptions.c_str());
    }
    for (int i = 0; i < argc; ++i) {
        args.add(argv[i]);
    }
    addPair(args, "--jdkhome", jdkHome);
    if (parentPid != 0) {
        addPair(args, "--la_ppid", std::to_string(parentPid));
    }
}

// The platform learns where the user started it, then runs from the launch directory.
void QvLauncher::enterLaunchDirectory(ArgList& args) {
    const char* directory = launchDirectory();
    if (!directory) {
        return;
    }
    std::string startDirectory;
    if (currentDirectory(startDirectory)) {
        args.add(("-J-Dquorvane.user.dir=" + startDirectory).c_str());
    } else {
        reportFailure(true, false, "Failed to get current directory");
    }
    traceMessage("Changing current directory to: \"%s\"", directory);
    SetCurrentDirectoryA(directory);
}
