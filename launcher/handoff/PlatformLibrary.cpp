#include "launcher/handoff/PlatformLibrary.h"

#include "launcher/handoff/EntryCall.h"
#include "launcher/handoff/ImageMachine.h"
#include "launcher/handoff/StartPlatform.h"
#include "support/Diagnostics.h"
#include "support/PathText.h"

#include <cstdint>
#include <cstdio>

namespace {

#if defined(__aarch64__)
constexpr std::uint16_t launcherMachine = machineArm64;
#else
constexpr std::uint16_t launcherMachine = sizeof(void*) == 8 ? machineX86_64 : machineX86;
#endif

// The machine in the file's PE header, or 0 when it cannot be read or is no whole image.
std::uint16_t fileMachine(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    ScopedFile file(std::fopen(path, "rb"));
    if (!file.valid() || !GetFileAttributesExA(path, GetFileExInfoStandard, &attributes)) {
        return 0;
    }
    unsigned char header[imageHeaderBytes];
    std::size_t size = std::fread(header, 1, sizeof header, file.get());
    return imageMachine(header, size,
                        (std::uint64_t{attributes.nFileSizeHigh} << 32) | attributes.nFileSizeLow);
}

// A library of another architecture fails to load with ERROR_BAD_EXE_FORMAT, whose system text
// names neither the file nor an architecture; the file's header tells which it is. False when it
// is none the launcher can name, or its own (then the image is damaged).
bool reportOtherArchitecture(const char* libraryPath) {
    const std::uint16_t machine = fileMachine(libraryPath);
    if (machine == launcherMachine || machineName(machine) == nullptr) {
        return false;
    }
    reportFailure(SystemText::omitted, Dialog::shown,
                  "Cannot load \"%s\".\nThe library is built for %s, but this launcher for %s; a "
                  "launcher can only load a platform library of its own architecture.",
                  libraryPath, machineName(machine), machineName(launcherMachine));
    return true;
}

} // namespace

bool PlatformLibrary::load(const char* libraryPath) {
    if (entry) {
        return true;
    }
    if (!handle.valid()) {
        // The library's start-up code runs now and may take long: no other launch waits for it.
        endTraceTurn();
        // The file checked and named in messages, whatever the loader would make of its name.
        handle.reset(LoadLibraryA(exactLibraryPath(libraryPath).c_str()));
        if (!handle.valid()) {
            const DWORD error = GetLastError();
            if (error != ERROR_BAD_EXE_FORMAT || !reportOtherArchitecture(libraryPath)) {
                reportSystemError(error, Dialog::shown, "Cannot load \"%s\".", libraryPath);
            }
            return false;
        }
    }
    entry = procAddress<StartPlatformFunction>(handle.get(), startPlatformExportName);
    if (!entry) {
        reportFailure(SystemText::appended, Dialog::shown,
                      "Cannot start platform, failed to find startPlatform() in %s", libraryPath);
        return false;
    }
    return true;
}

int PlatformLibrary::run(const char* libraryPath, int argc, char** argv) {
    if (!load(libraryPath)) {
        return -1;
    }
    traceMessage("Starting platform...\n");
    closeTrace();
    return callStartPlatform(entry, argc, argv, platformHelpText);
}
