#!/bin/bash
# Measures what a launch costs beyond the floor (a program that only loads the platform library
# and calls it), under Wine, and prints the figures as a Markdown table. Arguments go to
# bench/bench.py (--rounds N, --cases NAME,..., --no-calls, --json FILE, --launcher EXE).
# Not a test: it asserts nothing about the times.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j4 --target bench_programs >/dev/null
# A prefix of its own: the relay settings of the call counts must not reach the tests' prefix.
source tools/wine-session build/win32/bench
python3 bench/bench.py --config build/win32/bench/bench-config.json "$@"
