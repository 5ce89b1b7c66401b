/*
 * Finds the platform folder by listing what lies below the base directory and testing each
 * candidate for the platform library, and traces the code pages in use. The search stops at the
 * first folder that passes, so the order in which the system lists the entries decides between
 * several. Both ways to fail show their own message, which tells an absent folder from one without
 * its library.
 */
#include "launcher/InstallationLayout.h"

#include "launcher/InstallationPath.h"
#include "launcher/handoff/StartPlatform.h"
#include "support/Diagnostics.h"
#include "support/FileSystem.h"
#include "support/PathText.h"
#include "support/ScopedHandle.h"
#include "support/WinApi.h"

#include <cstdint>

namespace {

bool isDirectory(const WIN32_FIND_DATAA& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The ANSI code page of a locale; 0 when the locale gives none.
std::uint32_t localeAnsiCodePage(LCID lcid) {
    std::uint32_t codePage = 0;
    // LOCALE_RETURN_NUMBER makes the call store a binary number instead of digits, so the buffer
    // is the integer itself and a full answer is 4 bytes long.
    int written = GetLocaleInfoA(lcid, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                 reinterpret_cast<char*>(&codePage), sizeof codePage);
    return written == sizeof codePage ? codePage : 0;
}

} // namespace

void traceCodePages() {
    traceMessage("ANSI code page per GetACP()              : %d", static_cast<int>(GetACP()));
    traceMessage("ANSI code page per GetConsoleCP()        : %d", static_cast<int>(GetConsoleCP()));
    traceMessage("ANSI code page for GetThreadLocale()     : %d",
                 static_cast<int>(localeAnsiCodePage(GetThreadLocale())));
    traceMessage("ANSI code page for GetUserDefaultLCID()  : %d",
                 static_cast<int>(localeAnsiCodePage(GetUserDefaultLCID())));
    traceMessage("ANSI code page for GetSystemDefaultLCID(): %d",
                 static_cast<int>(localeAnsiCodePage(GetSystemDefaultLCID())));
}

bool findPlatformFolder(const std::string& baseDir, std::string& platformCluster) {
    std::string pattern = baseDir + "\\platform*";
    WIN32_FIND_DATAA entry = {};
    ScopedFindHandle search(FindFirstFileA(pattern.c_str(), &entry));
    if (!search.valid()) {
        reportFailure(SystemText::omitted, Dialog::shown, "Cannot find 'platform*' folder!");
        return false;
    }
    // FindFirstFileA has already filled entry, so the body runs before the first FindNextFileA;
    // continue still goes through that call and moves on.
    do {
        // The pattern matches plain files too, such as platform.txt.
        if (!isDirectory(entry)) {
            continue;
        }
        // The search keeps a trailing blank or dot that the launch's own test of the folder
        // would drop, so such a folder could only be found, never used.
        if (endsInBlankOrDot(entry.cFileName)) {
            traceMessage("Passing over \"%s\": a folder name that ends in a blank or a dot "
                         "cannot be named as a path.",
                         entry.cFileName);
            continue;
        }
        std::string candidate = baseDir + "\\" + entry.cFileName;
        if (fileExists((candidate + platformLibrarySuffix).c_str())) {
            platformCluster = candidate;
            break;
        }
    } while (FindNextFileA(search.get(), &entry));
    // The result itself tells whether the loop found anything, so platformCluster must be empty on
    // entry: an older value would count as a find.
    if (platformCluster.empty()) {
        reportFailure(SystemText::omitted, Dialog::shown, "Cannot find valid 'platform*' folder!");
        return false;
    }
    return true;
}
