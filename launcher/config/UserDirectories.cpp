#include "launcher/config/UserDirectories.h"

#include "launcher/config/ConfigLine.h"
#include "support/Diagnostics.h"
#include "support/FileSystem.h"
#include "support/WinApi.h"

#include <shlobj.h>

#include <cstdlib>
#include <cstring>

namespace config {

namespace {

constexpr char homePlaceholder[] = "${HOME}";
constexpr char userDirRootPlaceholder[] = "${DEFAULT_USERDIR_ROOT}";
constexpr char cacheDirRootPlaceholder[] = "${DEFAULT_CACHEDIR_ROOT}";

void cutAtLastBackslash(std::string& path) {
    std::string::size_type separator = path.rfind('\\');
    if (separator != std::string::npos) {
        path.erase(separator);
    }
}

// Takes the value after the option at position into directory and moves position onto it;
// false after the dialog when the value is missing or cannot be made absolute, so that a path
// too long is refused rather than cut.
bool takeDirectoryOption(int argc, char** argv, int& position, DirectoryKind kind,
                         std::string& directory) {
    if (position + 1 >= argc) {
        reportFailure(SystemText::omitted, Dialog::shown, "Argument is missing for \"%s\" option.",
                      argv[position]);
        return false;
    }
    const char* value = argv[++position];
    std::string absolute = value;
    bool forCache = kind == DirectoryKind::cache;
    if (!makeAbsolutePath(absolute, maxPathBytes)) {
        reportFailure(SystemText::omitted, Dialog::shown,
                      forCache ? "Cache directory path \"%s\" is not valid."
                               : "User directory path \"%s\" is not valid.",
                      value);
        return false;
    }
    directory = absolute;
    traceMessage(forCache ? "Cache dir: %s" : "User dir: %s", directory.c_str());
    return true;
}

// USERPROFILE when it is set at all, even empty; otherwise the parent of the desktop folder.
bool findHome(ShellFolders& shell, std::string& home) {
    if (!home.empty()) {
        return true;
    }
    if (const char* profile = std::getenv("USERPROFILE")) {
        home = profile;
    } else {
        std::string desktop;
        if (!shell.desktop(desktop)) {
            return false;
        }
        cutAtLastBackslash(desktop);
        home = desktop;
    }
    traceMessage("User home: %s", home.c_str());
    return true;
}

} // namespace

bool parseDirectoryOptions(int argc, char** argv, std::string& userDir, std::string& cacheDir,
                           bool& userDirOnCommandLine) {
    traceMessage("parseArgs():");
    for (int i = 0; i < argc; ++i) {
        traceMessage("\t%s", argv[i]);
    }
    userDirOnCommandLine = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--userdir") == 0) {
            if (!takeDirectoryOption(argc, argv, i, DirectoryKind::user, userDir)) {
                return false;
            }
            userDirOnCommandLine = true;
        }
        // Tested at the position as it now stands: a "--userdir" value that reads "--cachedir"
        // is both.
        if (std::strcmp(argv[i], "--cachedir") == 0 &&
            !takeDirectoryOption(argc, argv, i, DirectoryKind::cache, cacheDir)) {
            return false;
        }
    }
    traceMessage("parseArgs() finished");
    return true;
}

bool resolveDirectory(const char* value, DirectoryKind kind, ShellFolders& shell, std::string& home,
                      const std::function<std::string()>& computeRoot, std::string& directory) {
    if (const char* rest = skipPrefix(value, homePlaceholder)) {
        if (!findHome(shell, home)) {
            return false;
        }
        directory = home + rest;
        return true;
    }
    const char* rootPlaceholder =
        kind == DirectoryKind::cache ? cacheDirRootPlaceholder : userDirRootPlaceholder;
    const char* rest = skipPrefix(value, rootPlaceholder);
    if (rest) {
        traceMessage("Replacing %s", rootPlaceholder);
    }
    std::string root = computeRoot();
    directory = rest ? root + rest : std::string(value);
    return true;
}

bool ShellFolders::appData(DirectoryKind kind, std::string& folder) {
    return kind == DirectoryKind::cache ? ask(CSIDL_LOCAL_APPDATA, local, folder)
                                        : ask(CSIDL_APPDATA, roaming, folder);
}

bool ShellFolders::desktop(std::string& folder) {
    return ask(CSIDL_DESKTOP, desktopFolder, folder);
}

bool ShellFolders::ask(int csidl, Answer& answer, std::string& folder) {
    if (!answer.asked) {
        char buffer[MAX_PATH] = {};
        answer.asked = true;
        answer.found =
            SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer));
        answer.folder = buffer;
    }
    if (answer.found) {
        folder = answer.folder;
    }
    return answer.found;
}

std::string defaultRootOf(DirectoryKind kind, const std::string& subdir) {
    std::string root = subdir;
    cutAtLastBackslash(root);
    traceMessage(kind == DirectoryKind::cache ? "Default Cachedir Root: %s"
                                              : "Default Userdir Root: %s",
                 root.c_str());
    return root;
}

} // namespace config
