#!/bin/bash
# Installs what is missing, builds every preset and runs every test; non-zero on any failure.
# Each preset is one workflow preset (configure, build, test; see CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

tools/install-deps

# Every tracked C++ file is laid out as .clang-format says.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake --workflow --preset host
# The fuzzers of the text rules, replaying their seed corpus (tools/fuzz fuzzes for a time).
cmake --workflow --preset fuzz

# Both launchers, each with the wineserver of its own build tree's prefix running for the tests.
for preset in win32 win64; do
    (
        mkdir -p "build/$preset"
        source tools/wine-session "build/$preset"
        cmake --workflow --preset "$preset"
    )
done

# The ARM64 launcher, its tests under Wine in an emulated ARM64 Debian (tools/arm64-guest): the
# first run builds the guest's image, which is kept for the next ones. LAUNCHER_TEST_ARM64=0
# leaves it out of a quick local run.
if [ "${LAUNCHER_TEST_ARM64:-1}" = 1 ]; then
    cmake --workflow --preset win-arm64
fi
