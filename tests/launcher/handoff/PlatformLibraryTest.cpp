#include "launcher/handoff/PlatformLibrary.h"

#include "tests/support/ScopedTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A recording platform library of the end-to-end fixtures, copied into a directory of its own.
std::string installFixture(const ScopedTempDir& dir, std::string unixPath, int result) {
    std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
    std::string library = dir / "qvexec.dll";
    std::filesystem::copy_file("Z:" + unixPath, library);
    dir.write("return.txt", std::to_string(result));
    return library;
}

} // namespace

TEST(PlatformLibrary, ReturnsWhatEitherCallingConventionReturns) {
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
        volatile int canary = 0x5eed;
        {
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
    EXPECT_FALSE(std::filesystem::exists(dir / "record.bin"));
}
