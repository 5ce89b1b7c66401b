// One owner for every kind of handle the launcher opens: it is closed on every way out.
#pragma once

#include "support/WinApi.h"

#include <cstdio>

template <typename Traits> class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    explicit ScopedHandle(Handle owned = Traits::invalid()) : handle(owned) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle(other.release()) {}

    bool valid() const { return handle != Traits::invalid(); }
    Handle get() const { return handle; }

    void reset(Handle replacement = Traits::invalid()) {
        if (valid()) {
            Traits::close(handle);
        }
        handle = replacement;
    }
    // The handle, no longer owned.
    Handle release() {
        Handle owned = handle;
        handle = Traits::invalid();
        return owned;
    }

private:
    Handle handle;
};

struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static void close(Handle handle) { FindClose(handle); }
};

struct ModuleTraits {
    using Handle = HMODULE;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { FreeLibrary(handle); }
};

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { RegCloseKey(handle); }
};

// Tokens and other kernel objects, whose "no handle" value is null.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { CloseHandle(handle); }
};

// Files and Toolhelp snapshots, whose "no handle" value is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static void close(Handle handle) { CloseHandle(handle); }
};

// Runtime file streams.
struct FileStreamTraits {
    using Handle = std::FILE*;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { std::fclose(handle); }
};

// Address space of the process's own, from VirtualAlloc.
struct VirtualMemoryTraits {
    using Handle = void*;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { VirtualFree(handle, 0, MEM_RELEASE); }
};

using ScopedFindHandle = ScopedHandle<FindHandleTraits>;
using ScopedModule = ScopedHandle<ModuleTraits>;
using ScopedRegistryKey = ScopedHandle<RegistryKeyTraits>;
using ScopedKernelHandle = ScopedHandle<KernelHandleTraits>;
using ScopedFileHandle = ScopedHandle<FileHandleTraits>;
using ScopedFile = ScopedHandle<FileStreamTraits>;
using ScopedSnapshot = ScopedHandle<FileHandleTraits>;
using ScopedVirtualMemory = ScopedHandle<VirtualMemoryTraits>;

// GetProcAddress gives a generic function pointer; this is the one place it becomes a typed one.
template <typename Function> Function procAddress(HMODULE module, const char* name) {
    FARPROC address = GetProcAddress(module, name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// A kernel32 function that older systems lack, looked up by name at run time; null when absent.
template <typename Function> Function kernel32Function(const char* name) {
    HMODULE kernel32 = GetModuleHandleA("kernel32");
    return kernel32 ? procAddress<Function>(kernel32, name) : nullptr;
}
