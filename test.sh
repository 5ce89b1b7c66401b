#!/bin/bash
# Installs what is missing, builds both presets and runs every test; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

tools/install-deps

cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs"
ctest --preset host -j "$jobs"

# The fuzzers of the text rules, replaying their seed corpus (tools/fuzz fuzzes for a time).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
source tools/wine-session build/win32
ctest --preset win32 -j "$jobs"
