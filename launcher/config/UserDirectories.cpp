#include "launcher/QvLauncher.h"
#include "launcher/config/ConfigLine.h"
#include "support/Diagnostics.h"
#include "support/FileSystem.h"
#include "support/WinApi.h"

#include <shlobj.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char homePlaceholder[] = "${HOME}";
constexpr char userDirRootPlaceholder[] = "${DEFAULT_USERDIR_ROOT}";
constexpr char cacheDirRootPlaceholder[] = "${DEFAULT_CACHEDIR_ROOT}";

// The shell's folder for csidl; false when the shell has none.
bool shellFolder(int csidl, std::string& folder) {
    char buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
        return false;
    }
    folder = buffer;
    return true;
}

void cutAtLastBackslash(std::string& path) {
    std::string::size_type separator = path.rfind('\\');
    if (separator != std::string::npos) {
        path.erase(separator);
    }
}

// The roaming (or, for the cache, the local) application-data folder with the launcher's own
// sub-directory, without its trailing backslash; root is left alone when the shell has none.
bool defaultRoot(QvLauncher& launcher, bool forCache, std::string& root) {
    std::string folder;
    if (!shellFolder(forCache ? CSIDL_LOCAL_APPDATA : CSIDL_APPDATA, folder)) {
        return false;
    }
    root = launcher.appDataSubdir(folder, forCache);
    cutAtLastBackslash(root);
    return true;
}

// Takes the value after the option at position into directory and moves position onto it;
// false after the dialog when the value is missing or cannot be made absolute, so that a path
// too long is refused rather than cut.
bool takeDirectoryOption(int argc, char** argv, int& position, bool forCache,
                         std::string& directory) {
    if (position + 1 >= argc) {
        reportFailure(false, true, "Argument is missing for \"%s\" option.", argv[position]);
        return false;
    }
    const char* value = argv[++position];
    std::string absolute = value;
    if (!makeAbsolutePath(absolute, maxPathBytes)) {
        reportFailure(false, true,
                      forCache ? "Cache directory path \"%s\" is not valid."
                               : "User directory path \"%s\" is not valid.",
                      value);
        return false;
    }
    directory = absolute;
    traceMessage(forCache ? "Cache dir: %s" : "User dir: %s", directory.c_str());
    return true;
}

} // namespace

bool QvLauncher::parseArgs(int argc, char** argv) {
    traceMessage("parseArgs():");
    for (int i = 0; i < argc; ++i) {
        traceMessage("\t%s", argv[i]);
    }
    userDirOnCommandLine = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--userdir") == 0) {
            if (!takeDirectoryOption(argc, argv, i, false, userDir)) {
                return false;
            }
            userDirOnCommandLine = true;
        }
        // Tested at the position as it now stands: a "--userdir" value that reads "--cachedir"
        // is both.
        if (std::strcmp(argv[i], "--cachedir") == 0 &&
            !takeDirectoryOption(argc, argv, i, true, cacheDir)) {
            return false;
        }
    }
    traceMessage("parseArgs() finished");
    return true;
}

bool QvLauncher::findUserDir(const char* value) {
    traceMessage("QvLauncher::findUserDir()");
    return resolveDirectory(value, false, userDir);
}

bool QvLauncher::findCacheDir(const char* value) {
    traceMessage("QvLauncher::findCacheDir()");
    return resolveDirectory(value, true, cacheDir);
}

// Expands "${HOME}" or the default-root placeholder at the very start of value into directory.
// The default root is computed whenever "${HOME}" is not used, as the platform is told about it.
bool QvLauncher::resolveDirectory(const char* value, bool forCache, std::string& directory) {
    if (const char* rest = skipPrefix(value, homePlaceholder)) {
        if (!resolveHome()) {
            return false;
        }
        directory = userHome + rest;
        return true;
    }
    const char* rootPlaceholder = forCache ? cacheDirRootPlaceholder : userDirRootPlaceholder;
    const char* rest = skipPrefix(value, rootPlaceholder);
    if (rest) {
        traceMessage("Replacing %s", rootPlaceholder);
    }
    std::string root = forCache ? computeDefaultCacheDirRoot() : computeDefaultUserDirRoot();
    directory = rest ? root + rest : std::string(value);
    return true;
}

// USERPROFILE when it is set at all, even empty; otherwise the parent of the desktop folder.
bool QvLauncher::resolveHome() {
    if (!userHome.empty()) {
        return true;
    }
    if (const char* profile = std::getenv("USERPROFILE")) {
        userHome = profile;
    } else {
        std::string desktop;
        if (!shellFolder(CSIDL_DESKTOP, desktop)) {
            return false;
        }
        cutAtLastBackslash(desktop);
        userHome = desktop;
    }
    traceMessage("User home: %s", userHome.c_str());
    return true;
}

std::string QvLauncher::computeDefaultUserDirRoot() {
    if (!defaultRoot(*this, false, defaultUserDirRoot)) {
        return std::string();
    }
    traceMessage("Default Userdir Root: %s", defaultUserDirRoot.c_str());
    return defaultUserDirRoot;
}

std::string QvLauncher::computeDefaultCacheDirRoot() {
    if (!defaultRoot(*this, true, defaultCacheDirRoot)) {
        return std::string();
    }
    traceMessage("Default Cachedir Root: %s", defaultCacheDirRoot.c_str());
    return defaultCacheDirRoot;
}
