#include "launcher/QvLauncher.h"

#include "launcher/config/ClusterList.h"
#include "launcher/config/ConfigFile.h"
#include "launcher/config/ConfigLine.h"
#include "launcher/config/UserDirectories.h"
#include "launcher/handoff/ArgList.h"
#include "support/Diagnostics.h"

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
                                   platformCluster, clusters);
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
    return config::parseConfigFile(path, keys, [this](config::ConfigSetting setting, char* value) {
        applyConfigSetting(setting, value);
    });
}

void QvLauncher::applyConfigSetting(config::ConfigSetting setting, char* value) {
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
        defaultOptions = removeQuoteEscapes(value);
        traceMessage("After replacement: %s", defaultOptions.c_str());
        break;
    case config::ConfigSetting::extraClusters:
        extraClusters = value;
        break;
    case config::ConfigSetting::jdkHome:
        jdkHome = value;
        break;
    case config::ConfigSetting::none:
        break;
    }
}

bool QvLauncher::parseArgs(int argc, char** argv) {
    return config::parseDirectoryOptions(argc, argv, userDir, cacheDir, userDirOnCommandLine);
}

bool QvLauncher::findUserDir(const char* value) {
    traceMessage("QvLauncher::findUserDir()");
    return config::resolveDirectory(
        value, config::DirectoryKind::user, shellFolders, userHome,
        [this] { return computeDefaultUserDirRoot(); }, userDir);
}

bool QvLauncher::findCacheDir(const char* value) {
    traceMessage("QvLauncher::findCacheDir()");
    return config::resolveDirectory(
        value, config::DirectoryKind::cache, shellFolders, userHome,
        [this] { return computeDefaultCacheDirRoot(); }, cacheDir);
}

std::string QvLauncher::computeDefaultUserDirRoot() {
    return computeDefaultRoot(config::DirectoryKind::user, defaultUserDirRoot);
}

std::string QvLauncher::computeDefaultCacheDirRoot() {
    return computeDefaultRoot(config::DirectoryKind::cache, defaultCacheDirRoot);
}

// root is left alone when the shell has no application-data folder.
std::string QvLauncher::computeDefaultRoot(config::DirectoryKind kind, std::string& root) {
    std::string folder;
    if (!shellFolders.appData(kind, folder)) {
        return std::string();
    }
    root = config::defaultRootOf(kind, appDataSubdir(folder, kind == config::DirectoryKind::cache));
    return root;
}
