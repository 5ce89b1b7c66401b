// User and cache directories: the command-line options and the placeholders of configured
// values. What the launcher class adds (its application name) is the caller's.
#pragma once

#include <functional>
#include <string>

namespace config {

enum class DirectoryKind { user, cache };

// The shell folders of one launch, each asked of the shell once: the directory values of both
// configuration files need the same few.
class ShellFolders {
public:
    // The application-data folder under which default directories of the kind lie (roaming for
    // user directories, local for cache directories); false when the shell has none.
    bool appData(DirectoryKind kind, std::string& folder);
    bool desktop(std::string& folder);

private:
    struct Answer {
        bool asked = false;
        bool found = false;
        std::string folder;
    };
    static bool ask(int csidl, Answer& answer, std::string& folder);

    Answer roaming;
    Answer local;
    Answer desktopFolder;
};

// Takes "--userdir DIR" and "--cachedir DIR", each made absolute; the last of each wins.
// userDirOnCommandLine tells whether "--userdir" was given. False (after the dialog) when a value
// is missing or cannot be made absolute.
bool parseDirectoryOptions(int argc, char** argv, std::string& userDir, std::string& cacheDir,
                           bool& userDirOnCommandLine);

// Resolves a configured directory value into directory. "${HOME}" at its start stands for home,
// found on first need (USERPROFILE, else the desktop's parent) and kept there; false, with
// directory unchanged, when there is none.
// Otherwise computeRoot gives the default root of the kind, which stands for the kind's root
// placeholder at the start; it runs even when the value has none, as the platform is told the
// root all the same.
bool resolveDirectory(const char* value, DirectoryKind kind, ShellFolders& shell, std::string& home,
                      const std::function<std::string()>& computeRoot, std::string& directory);

// The default root made of an application-data sub-directory: subdir without its last
// backslash and what follows it, traced.
std::string defaultRootOf(DirectoryKind kind, const std::string& subdir);

} // namespace config
