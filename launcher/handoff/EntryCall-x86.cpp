#include "launcher/handoff/EntryCall.h"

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

int callStartPlatform(StartPlatformFunction entry, int argc, char** argv, const char* helpText) {
    return callPreservingStack(entry, argc, argv, helpText);
}
