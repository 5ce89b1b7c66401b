/*
 * Fits the base launcher to an application named by its own executable. The base calls these
 * overrides as its launch steps run, and locateInstallation has to come first, because it fills
 * the appName and baseDir that the others read. For directories the base resolves the value, then
 * the application's name is put into the result.
 */
#include "launcher/AppLauncher.h"

#include "launcher/InstallationLayout.h"
#include "support/Diagnostics.h"

namespace {

// Only the first "${APPNAME}" is the application's name; later ones stay as written.
void replaceFirstAppName(std::string& directory, const std::string& appName) {
    static const std::string placeholder = "${APPNAME}";
    std::string::size_type at = directory.find(placeholder);
    if (at != std::string::npos) {
        directory.replace(at, placeholder.size(), appName);
    }
}

} // namespace

bool AppLauncher::locateInstallation() {
    // The base call sets baseDir, which the folder search reads, so it must stay on the left.
    return QvLauncher::locateInstallation() && findPlatformFolder(baseDir, platformCluster);
}

void AppLauncher::addFixedArgs(ArgList&) {}

bool AppLauncher::findUserDir(const char* value) {
    traceMessage("AppLauncher::findUserDir()");
    if (!QvLauncher::findUserDir(value)) {
        return false;
    }
    // With shop.exe, a configured C:\data\${APPNAME} becomes C:\data\shop.
    replaceFirstAppName(userDir, appName);
    return true;
}

bool AppLauncher::findCacheDir(const char* value) {
    traceMessage("AppLauncher::findCacheDir");
    if (!QvLauncher::findCacheDir(value)) {
        return false;
    }
    replaceFirstAppName(cacheDir, appName);
    return true;
}

const char* AppLauncher::applicationName() {
    return appName.c_str();
}

const char* AppLauncher::userDirKey() {
    return "default_userdir=";
}

const char* AppLauncher::cacheDirKey() {
    return "default_cachedir=";
}

const char* AppLauncher::optionsKey() {
    return "default_options=";
}

const char* AppLauncher::extraClustersKey() {
    return "extra_clusters=";
}

const char* AppLauncher::jdkHomeKey() {
    return "jdkhome=";
}

const char* AppLauncher::launchDirectory() {
    // The pointer is into baseDir and lasts only until that string is changed or released.
    return baseDir.c_str();
}

std::string AppLauncher::appDataSubdir(const std::string& root, bool forCache) {
    std::string subdir = root + "\\" + applicationName() + "\\";
    return forCache ? subdir + "Cache\\" : subdir;
}
