// The hand-off to the platform library, declared once for the launcher, the demo platform
// library and the test fixtures.
#pragma once

extern "C" {
// Exported undecorated as "startPlatform". On x86 the launcher restores its own stack pointer
// after the call, so an entry point that removes its own arguments (stdcall) works like a cdecl
// one; x86-64 has a single calling convention (see EntryCall-x86_64.cpp).
using StartPlatformFunction = int (*)(int argc, char** argv, const char* helpText);
}

constexpr char startPlatformExportName[] = "startPlatform";

// Where the platform library lies inside the platform cluster. Its file name is a build setting
// (PLATFORM_LIBRARY), so that an installation holding launchers of both architectures can give
// each its own library.
constexpr char platformLibrarySuffix[] = "/lib/" LAUNCHER_PLATFORM_LIBRARY;

// Usage lines of the launcher's own options, for the platform's help output.
constexpr char platformHelpText[] = "  --console suppress    supppress console output\n"
                                    "  --console new         open new console for output\n"
                                    "\n";
