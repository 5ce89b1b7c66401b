#include "support/CurrentDirectoryGuard.h"

#include "support/CurrentDirectory.h"
#include "support/Diagnostics.h"
#include "support/WinApi.h"

// The saved directory grows to fit: a start directory longer than the Windows path limit in
// bytes (non-ASCII names under UTF-8) must still be put back, not silently kept as the target.
void CurrentDirectoryGuard::enterDirectory(const char* target) {
    saved.clear();
    if (!currentDirectory(saved)) {
        reportFailure(SystemText::appended, Dialog::none, "Failed to get current directory");
        return;
    }
    if (!SetCurrentDirectoryA(target)) {
        reportFailure(SystemText::appended, Dialog::shown,
                      "Failed to set current directory to \"%s\"", target);
        saved.clear();
    }
}

void CurrentDirectoryGuard::leaveDirectory() {
    if (saved.empty()) {
        return;
    }
    if (!SetCurrentDirectoryA(saved.c_str())) {
        reportFailure(SystemText::appended, Dialog::shown,
                      "Failed to set current directory to \"%s\"", saved.c_str());
    }
}
