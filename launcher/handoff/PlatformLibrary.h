// Loads the platform library, calls its startPlatform and frees the library when destroyed.
#pragma once

#include "support/ScopedHandle.h"

// Where the platform library lies inside the platform cluster. Its file name is a build setting
// (PLATFORM_LIBRARY), so that an installation holding launchers of both architectures can give
// each its own library.
constexpr char platformLibrarySuffix[] = "/lib/" LAUNCHER_PLATFORM_LIBRARY;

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
