#include "launcher/handoff/PlatformLibrary.h"

#include "launcher/handoff/ImageMachine.h"
#include "tests/support/ImageHeader.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A recording platform library of the end-to-end fixtures, copied into a directory of its own.
std::string installFixture(const ScopedTempDir& dir, std::string unixPath, int result) {
    // The fixture paths are Unix paths. Wine by default shows the Unix root as drive Z:, so
    // /a/b.dll becomes Z:\a\b.dll.
    std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
    std::string library = dir / "qvexec.dll";
    // Throws when the target already exists, so a directory can take only one fixture.
    std::filesystem::copy_file("Z:" + unixPath, library);
    dir.write("return.txt", std::to_string(result));
    return library;
}

} // namespace

TEST(PlatformLibrary, ReturnsWhatEitherCallingConventionReturns) {
    // The row with -1 returns the same number as a failed run; only the check for record.bin shows
    // that the library was called. The last row is the smallest int, written as a subtraction
    // because 2147483648 does not fit an int.
    struct Row {
        const char* fixture;
        int result;
    } rows[] = {
        {RECORDING_PLATFORM_CDECL, 42},
        {RECORDING_PLATFORM_CDECL, -1},
        {RECORDING_PLATFORM_STDCALL, 42},
        {RECORDING_PLATFORM_STDCALL, -2147483647 - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture);
        ScopedTempDir dir;
        std::string library = installFixture(dir, row.fixture, row.result);
        char first[] = "first";
        char second[] = "second";
        char* argv[] = {first, second};
        // In 32-bit code a cdecl caller removes the arguments from the stack, while a stdcall
        // function removes them itself. A mix-up shifts the stack pointer, which may damage locals
        // such as this one; volatile makes the check below read it from memory again.
        volatile int canary = 0x5eed;
        {
            // Lives in a block of its own, so that its destructor has run before the module is
            // looked up again.
            PlatformLibrary platform;
            EXPECT_EQ(platform.run(library.c_str(), 2, argv), row.result);
            EXPECT_EQ(platform.run(library.c_str(), 2, argv), row.result);
            EXPECT_NE(GetModuleHandleA(library.c_str()), nullptr);
        }
        // Loaded once however often it runs, and unloaded when its owner goes.
        EXPECT_EQ(GetModuleHandleA(library.c_str()), nullptr);
        EXPECT_EQ(canary, 0x5eed);
        EXPECT_TRUE(std::filesystem::exists(dir / "record.bin"));
    }
}

TEST(PlatformLibrary, FailsWithoutALibraryOrAnEntryPoint) {
    ScopedTempDir dir;
    std::string noEntry = installFixture(dir, RECORDING_PLATFORM_NOENTRY, 7);
    PlatformLibrary platform;
    EXPECT_EQ(platform.run((dir / "missing.dll").c_str(), 0, nullptr), -1);
    EXPECT_EQ(platform.run(noEntry.c_str(), 0, nullptr), -1);
    // No record means that no code of the fixture's entry point ran in either failed call.
    EXPECT_FALSE(std::filesystem::exists(dir / "record.bin"));
}

// The loader would take "qvexec.dll" for a name without an extension; the file named is loaded.
TEST(PlatformLibrary, LoadsTheFileNamedWhenItsNameHasNoExtension) {
    ScopedTempDir dir;
    installFixture(dir, RECORDING_PLATFORM_CDECL, 7);
    std::string named = dir / "qvexec";
    std::filesystem::rename(dir / "qvexec.dll", named);
    installFixture(dir, RECORDING_PLATFORM_NOENTRY, 7);
    PlatformLibrary platform;
    EXPECT_EQ(platform.run(named.c_str(), 0, nullptr), 7);
    EXPECT_TRUE(std::filesystem::exists(dir / "record.bin"));
}

// A library that the loader refuses as no image for this process (error 193) is named in plain
// words when its header names another architecture; otherwise the system's text is shown.
TEST(PlatformLibrary, NamesALibraryOfTheOtherArchitecture) {
    // FOREIGN_LIBRARY is an x86-64 library for the ARM64 launcher, else one of the other x86.
#if defined(__aarch64__)
    const std::uint16_t ownMachine = machineArm64;
    const std::string other = "64-bit Windows (x86-64)";
#else
    const bool wide = sizeof(void*) == 8;
    const std::uint16_t ownMachine = wide ? machineX86_64 : machineX86;
    const std::string other = wide ? "32-bit Windows (x86)" : "64-bit Windows (x86-64)";
#endif
    const std::string own = machineName(ownMachine);
    ScopedTempDir dir;
    TraceCapture trace(dir);
    std::string foreign = installFixture(dir, FOREIGN_LIBRARY, 0);
    std::string ownBroken = dir.write("own.dll", imageHeader(ownMachine));

    PlatformLibrary foreignPlatform;
    EXPECT_EQ(foreignPlatform.run(foreign.c_str(), 0, nullptr), -1);
    EXPECT_EQ(trace.lines(),
              (std::vector<std::string>{"Cannot load \"" + foreign + "\".",
                                        "The library is built for " + other +
                                            ", but this launcher for " + own +
                                            "; a launcher can only load a platform library of "
                                            "its own architecture."}));
    trace.clear();
    PlatformLibrary ownPlatform;
    EXPECT_EQ(ownPlatform.run(ownBroken.c_str(), 0, nullptr), -1);
    std::vector<std::string> lines = trace.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Cannot load \"" + ownBroken + "\". ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" (193)"), std::string::npos) << lines[0];
}
