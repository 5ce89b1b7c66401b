// Loads the platform library, calls its startPlatform and frees the library when destroyed.
#pragma once

#include "launcher/handoff/StartPlatform.h"
#include "support/ScopedHandle.h"

class PlatformLibrary {
public:
    PlatformLibrary() = default;
    PlatformLibrary(const PlatformLibrary&) = delete;
    PlatformLibrary& operator=(const PlatformLibrary&) = delete;

    // Loads the library, once, and finds its startPlatform; false (after a dialog) when the
    // library or its entry point is missing.
    bool load(const char* libraryPath);
    // startPlatform's result, or -1 when load fails.
    int run(const char* libraryPath, int argc, char** argv);

private:
    ScopedModule handle;
    StartPlatformFunction entry = nullptr;
};
