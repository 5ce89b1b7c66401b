// The pieces of the C++ runtime that the launcher executables take from their own code. Nothing
// in the launcher catches an exception, so none is thrown: an allocation the system cannot
// serve, or a size past what a container can hold, is said in the launcher's own error report,
// and the process exits with -1. What the runtime's copies would bring along, its exception
// machinery, the emergency pool that machinery allocates before main and leaves in the process
// the platform runs in, and the terminate handler with its demangler, stays out.
//
// Linked as an object of each executable, so these definitions come before the runtime's; the
// tests keep the runtime's own.
#include "support/Diagnostics.h"

#include <cstdlib>
#include <new>
#include <string>

void* operator new(std::size_t size) {
    // malloc(0) may answer null; a new-expression must not.
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    reportOutOfMemory();
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

// What follows is libstdc++'s (x86 and x86-64). The ARM64 toolchain's libc++ defines the ends of
// its checks in its headers, where -fno-exceptions makes them end the process.
#if defined(__GLIBCXX__)

// The string members the launcher calls, compiled here without exceptions: the runtime's copies
// would bring its exception machinery along, for the handlers that rethrow.
template class std::basic_string<char>;

// The ends of the runtime's checks, declared in <bits/functexcept.h>: each is where the runtime
// would throw, and each means the launch cannot go on.
namespace std {

void __throw_bad_alloc() {
    reportOutOfMemory();
}

void __throw_bad_array_new_length() {
    reportOutOfMemory();
}

void __throw_length_error(const char*) {
    reportOutOfMemory();
}

// Faults of the launcher's own code, never of its input.
void __throw_logic_error(const char* what) {
    reportInternalError(what);
}

void __throw_out_of_range_fmt(const char* what, ...) {
    reportInternalError(what);
}

void __throw_bad_function_call() {
    reportInternalError("bad function call");
}

} // namespace std

#endif
