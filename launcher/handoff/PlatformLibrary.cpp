#include "launcher/handoff/PlatformLibrary.h"

#include "launcher/handoff/StartPlatform.h"
#include "support/Diagnostics.h"

extern "C" int callPreservingStack(StartPlatformFunction entry, int argc, char** argv,
                                   const char* helpText);

// Calls the entry point with the stack pointer saved in the frame and restored afterwards, so it
// does not matter whether the callee removes its own arguments (stdcall) or leaves them (cdecl).
asm(R"(
    .text
    .globl _callPreservingStack
    .def _callPreservingStack; .scl 2; .type 32; .endef
_callPreservingStack:
    pushl %ebp
    movl %esp, %ebp
    pushl 20(%ebp)
    pushl 16(%ebp)
    pushl 12(%ebp)
    call *8(%ebp)
    movl %ebp, %esp
    popl %ebp
    ret
)");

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
    return callPreservingStack(entry, argc, argv, platformHelpText);
}
