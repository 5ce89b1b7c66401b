#include "launcher/config/UserDirectories.h"

#include "support/Diagnostics.h"
#include "support/FileSystem.h"

namespace config {

namespace {

// False after the dialog when the value is missing or cannot be made absolute, so that a path
// too long is refused rather than cut.
bool takeDirectoryOption(const DirectoryArgument& argument, std::string& directory) {
    if (!argument.value) {
        reportFailure(SystemText::omitted, Dialog::shown, "Argument is missing for \"%s\" option.",
                      directoryOptionName(argument.option));
        return false;
    }
    const char* name = directoryKindRow(argument.option).name;
    std::string absolute = argument.value;
    if (!makeAbsolutePath(absolute)) {
        reportFailure(SystemText::omitted, Dialog::shown, "%s directory path \"%s\" is not valid.",
                      name, argument.value);
        return false;
    }
    directory = absolute;
    traceMessage("%s dir: %s", name, directory.c_str());
    return true;
}

} // namespace

bool parseDirectoryOptions(int argc, char** argv, const std::vector<DirectoryArgument>& directories,
                           std::string& userDir, std::string& cacheDir,
                           bool& userDirOnCommandLine) {
    traceMessage("parseArgs():");
    for (int i = 0; i < argc; ++i) {
        traceMessage("\t%s", argv[i]);
    }
    userDirOnCommandLine = false;
    for (const DirectoryArgument& argument : directories) {
        const bool user = argument.option == DirectoryKind::user;
        if (!takeDirectoryOption(argument, user ? userDir : cacheDir)) {
            return false;
        }
        userDirOnCommandLine = userDirOnCommandLine || user;
    }
    traceMessage("parseArgs() finished");
    return true;
}

} // namespace config
