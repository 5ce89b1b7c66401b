#!/bin/bash
# Measures what a launch costs beyond the floor (a program that only loads the platform library
# and calls it), under Wine, and prints the figures as a Markdown table: the 32-bit and the
# 64-bit launcher in turn, each against the floor built for its own architecture, and then
# each one's console companion NAME.com against the same floors.
#
#   ./bench.sh [--preset win32|win64|win-arm64] [bench.py arguments]
#
# --preset measures one of them only; --no-companion leaves the companions out, --companion
# measures them alone. The other arguments go to bench/bench.py (--rounds N, --cases NAME,...,
# --no-calls, --json FILE, --launcher EXE, --before EXE). Not a test: it asserts nothing about
# the times.
set -euo pipefail
cd "$(dirname "$0")"

presets=(win32 win64)
if [ "${1:-}" = --preset ]; then
    presets=("$2")
    shift 2
fi
# Both executables, unless the arguments choose one: --companion (handed on) or --no-companion.
variants=("" --companion)
for argument in "$@"; do
    case "$argument" in
    --companion | --no-companion) variants=("") ;;
    esac
done
arguments=()
for argument in "$@"; do
    [ "$argument" = --no-companion ] || arguments+=("$argument")
done

tools/install-deps
# The launch toolkit that bench.py imports lives in the source tree: no byte code there.
export PYTHONDONTWRITEBYTECODE=1
export PYTHONPATH=$PWD/tools
for preset in "${presets[@]}"; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j2 --target bench_programs >/dev/null
    # A prefix of its own: the relay settings of the call counts must not reach the tests'.
    mkdir -p "build/$preset/bench"
    runs=""
    for variant in "${variants[@]}"; do
        runs+="python3 bench/bench.py --config build/$preset/tests/e2e/e2e-config.json"
        runs+=" ${variant:+$variant} ${arguments[*]+$(printf '%q ' "${arguments[@]}")}"$'\n'
    done
    if [ "$preset" = win-arm64 ]; then
        # Under ARM64 Wine in the emulated ARM64 Debian (tools/arm64-guest), in one boot.
        cache=$(sed -n 's/^LAUNCHER_ARM64_GUEST_CACHE:PATH=//p' build/win-arm64/CMakeCache.txt)
        WINEPREFIX="$PWD/build/$preset/bench/wineprefix" GUEST_TMPFS="$PWD/build/$preset/tmp" \
            tools/arm64-guest run "$cache" --share "$PWD" -- \
            "cd $(printf '%q' "$PWD") && export PYTHONPATH=\$PWD/tools PYTHONDONTWRITEBYTECODE=1 &&
             source tools/wine-session build/$preset/bench && $runs"
    else
        (
            source tools/wine-session "build/$preset/bench"
            eval "$runs"
        )
    fi
done
