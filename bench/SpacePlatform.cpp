// A platform library that looks at what the program calling it left in the process: its
// startPlatform writes space.txt beside the DLL and returns 0. The JVM that a real platform
// library starts lives in the same process and reserves its heap as one block, so the figures
// are those of the address space and the heaps at that moment:
//
//   largest_free <bytes>   the largest free region of the address space
//   free <bytes>           all free regions
//   heap_bytes <bytes>     bytes in the busy blocks of every heap of the process
//   heap_blocks <count>    those blocks
//   handles <count>        open handles
//   modules <count>        loaded modules
//   peak_working_set <bytes>  the most memory the process has had in use up to then
//
// Everything is measured before this library allocates anything of its own; the texts are
// formatted on the stack.
#include "launcher/handoff/StartPlatform.h"
#include "support/WinApi.h"

#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace {

struct Space {
    std::uint64_t largestFree = 0;
    std::uint64_t totalFree = 0;
    std::uint64_t heapBytes = 0;
    unsigned long heapBlocks = 0;
    unsigned long handles = 0;
    unsigned long modules = 0;
    std::uint64_t peakWorkingSet = 0;
};

void measureAddressSpace(Space& space) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    auto address = static_cast<const char*>(system.lpMinimumApplicationAddress);
    const auto end = static_cast<const char*>(system.lpMaximumApplicationAddress);
    MEMORY_BASIC_INFORMATION region;
    while (address < end && VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_FREE) {
            space.totalFree += region.RegionSize;
            if (region.RegionSize > space.largestFree) {
                space.largestFree = region.RegionSize;
            }
        }
        address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
}

void measureHeaps(Space& space) {
    HANDLE heaps[256];
    DWORD count = GetProcessHeaps(256, heaps);
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i])) {
            continue;
        }
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                space.heapBytes += entry.cbData;
                ++space.heapBlocks;
            }
        }
        HeapUnlock(heaps[i]);
    }
}

// Wine's GetProcessHandleCount answers 0; then the handle values are tried one by one (kernel
// handles are multiples of 4, and a small process holds few).
unsigned long countHandles() {
    DWORD counted = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &counted) && counted != 0) {
        return counted;
    }
    unsigned long found = 0;
    for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++found;
        }
    }
    return found;
}

unsigned long countModules() {
    HMODULE modules[1024];
    DWORD needed = 0;
    if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &needed)) {
        return 0;
    }
    return needed / sizeof(HMODULE);
}

std::uint64_t peakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? counters.PeakWorkingSetSize
               : 0;
}

void writeSpace(const Space& space) {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&writeSpace), &self);
    wchar_t path[MAX_PATH + 16];
    DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    while (length > 0 && path[length - 1] != L'\\') {
        --length;
    }
    const wchar_t name[] = L"space.txt";
    for (std::size_t i = 0; i < sizeof name / sizeof name[0]; ++i) {
        path[length + i] = name[i];
    }
    char text[512];
    int size = std::snprintf(text, sizeof text,
                             "largest_free %llu\nfree %llu\nheap_bytes %llu\nheap_blocks %lu\n"
                             "handles %lu\nmodules %lu\npeak_working_set %llu\n",
                             static_cast<unsigned long long>(space.largestFree),
                             static_cast<unsigned long long>(space.totalFree),
                             static_cast<unsigned long long>(space.heapBytes), space.heapBlocks,
                             space.handles, space.modules,
                             static_cast<unsigned long long>(space.peakWorkingSet));
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof text) {
        return;
    }
    HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
}

} // namespace

extern "C" __declspec(dllexport) int startPlatform(int, char**, const char*) {
    Space space;
    measureAddressSpace(space);
    measureHeaps(space);
    space.handles = countHandles();
    space.modules = countModules();
    space.peakWorkingSet = peakWorkingSet();
    writeSpace(space);
    return 0;
}
static_assert(std::is_same_v<decltype(&startPlatform), StartPlatformFunction>,
              "the entry point must match the launcher's declaration");
