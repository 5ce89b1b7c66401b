/*
 * Looks up shell folders through ask, which keeps the first answer, failure included, in the
 * Answer it is given, so later calls on the same object skip the system; findUserHome falls back
 * on the desktop lookup.
 */
#include "support/ShellFolders.h"

#include "support/Diagnostics.h"
#include "support/WinApi.h"

#include <shlobj.h>

#include <cstdlib>

bool ShellFolders::roamingAppData(std::string& folder) {
    return ask(CSIDL_APPDATA, roaming, folder);
}

bool ShellFolders::localAppData(std::string& folder) {
    return ask(CSIDL_LOCAL_APPDATA, local, folder);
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
    // On failure folder keeps whatever the caller had in it.
    if (answer.found) {
        folder = answer.folder;
    }
    return answer.found;
}

bool findUserHome(ShellFolders& shell, std::string& home) {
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
        // Cuts at the last backslash: C:\Users\me\Desktop gives C:\Users\me. Without a backslash
        // the whole path is kept.
        home = desktop.substr(0, desktop.rfind('\\'));
    }
    traceMessage("User home: %s", home.c_str());
    return true;
}
