// Loads the platform library, calls its startPlatform and frees the library when destroyed.
#pragma once

#include "support/ScopedHandle.h"

class PlatformLibrary {
public:
    PlatformLibrary() = default;
    PlatformLibrary(const PlatformLibrary&) = delete;
    PlatformLibrary& operator=(const PlatformLibrary&) = delete;

    // startPlatform's result, or -1 (after a dialog) when the library or its entry point is
    // missing.
    int run(const char* libraryPath, int argc, char** argv);

private:
    ScopedModule handle;
};
