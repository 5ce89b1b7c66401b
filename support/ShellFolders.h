// The shell's folders and the user's home directory, each asked of the system once for a launch.
#pragma once

#include <string>

// The directory values of both configuration files need the same few folders.
class ShellFolders {
public:
    // Each false when the shell has no such folder.
    bool roamingAppData(std::string& folder);
    bool localAppData(std::string& folder);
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

// The user's home directory into home, found on first need and kept there: USERPROFILE when it
// is set at all, even empty; otherwise the parent of the desktop folder. False when there is none.
bool findUserHome(ShellFolders& shell, std::string& home);
