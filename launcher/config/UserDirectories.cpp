#include "launcher/config/UserDirectories.h"

#include "support/Diagnostics.h"
#include "support/FileSystem.h"

#include <cstring>

namespace config {

namespace {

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
    const char* name = directoryKindRow(kind).name;
    std::string absolute = value;
    if (!makeAbsolutePath(absolute)) {
        reportFailure(SystemText::omitted, Dialog::shown, "%s directory path \"%s\" is not valid.",
                      name, value);
        return false;
    }
    directory = absolute;
    traceMessage("%s dir: %s", name, directory.c_str());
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

} // namespace config
