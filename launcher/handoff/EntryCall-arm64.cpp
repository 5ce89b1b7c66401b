#include "launcher/handoff/EntryCall.h"

// ARM64 Windows has one calling convention (arguments in x0-x7): "stdcall" means nothing there,
// and a plain call fits every entry point.
int callStartPlatform(StartPlatformFunction entry, int argc, char** argv, const char* helpText) {
    return entry(argc, argv, helpText);
}
