#include "launcher/handoff/PlatformLibrary.h"

#include "launcher/handoff/EntryCall.h"
#include "launcher/handoff/StartPlatform.h"
#include "support/Diagnostics.h"

int PlatformLibrary::run(const char* libraryPath, int argc, char** argv) {
    if (!handle.valid()) {
        handle.reset(LoadLibraryA(libraryPath));
        if (!handle.valid()) {
            reportFailure(true, true, "Cannot load \"%s\".", libraryPath);
            return -1;
        }
    }
    auto entry = procAddress<StartPlatformFunction>(handle.get(), startPlatformExportName);
    if (!entry) {
        reportFailure(true, true, "Cannot start platform, failed to find startPlatform() in %s",
                      libraryPath);
        return -1;
    }
    traceMessage("Starting platform...\n");
    closeTrace();
    return callStartPlatform(entry, argc, argv, platformHelpText);
}
