#include "launcher/handoff/EntryCall.h"

// x86-64 Windows has one calling convention: the arguments go in registers, the caller owns the
// stack, and "stdcall" means nothing there. A plain call fits every entry point.
int callStartPlatform(StartPlatformFunction entry, int argc, char** argv, const char* helpText) {
    return entry(argc, argv, helpText);
}
