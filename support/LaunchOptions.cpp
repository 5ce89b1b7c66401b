#include "support/LaunchOptions.h"

#include <cstring>

namespace {

bool is(const char* argument, const char* option) {
    return std::strcmp(argument, option) == 0;
}

bool isConsoleOption(const char* argument) {
    return is(argument, "--console") || is(argument, "--la_ppid");
}

// The directory options of the vector as it stands: the position moves onto a value, which is
// then tested as an option itself.
std::vector<DirectoryArgument> readDirectoryArguments(int argc, char** argv) {
    std::vector<DirectoryArgument> directories;
    for (int i = 0; i < argc; ++i) {
        for (DirectoryKind option : {DirectoryKind::user, DirectoryKind::cache}) {
            if (!is(argv[i], directoryOptionName(option))) {
                continue;
            }
            const bool last = i + 1 >= argc;
            directories.push_back({option, last ? nullptr : argv[++i]});
            if (last) {
                return directories;
            }
        }
    }
    return directories;
}

} // namespace

LaunchOptions readLaunchOptions(int& argc, char** argv) {
    LaunchOptions options;
    bool consoleRead = false;
    for (int i = 0; i < argc; ++i) {
        if (is(argv[i], "--trace") && !options.trace) {
            options.trace = true;
            options.traceValue = i + 1 < argc ? argv[i + 1] : nullptr;
        }
        options.startMarker =
            options.startMarker || is(argv[i], "--la_start_app") || is(argv[i], "--la_start_au");
        if (isConsoleOption(argv[i]) && !consoleRead) {
            consoleRead = true;
            const int before = argc;
            options.console = readConsoleOption(argc, argv, i);
            // The pair taken out is neither "--trace" nor a marker; what followed it is now at i.
            if (argc < before) {
                --i;
            }
        }
    }
    options.directories = readDirectoryArguments(argc, argv);
    return options;
}

const char* directoryOptionName(DirectoryKind option) {
    return option == DirectoryKind::user ? "--userdir" : "--cachedir";
}
