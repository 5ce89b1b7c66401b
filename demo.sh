#!/bin/bash
# Installs what is missing, builds the launcher, lays out the sample installation in
# build/PRESET/sample and runs it under Wine with "--trace" and "--report": shows what the demo
# platform library received and the launcher's trace.
#
#   ./demo.sh          the 32-bit launcher (preset win32)
#   ./demo.sh --64     the 64-bit launcher (preset win64), with Wine's 64-bit loader
set -euo pipefail
cd "$(dirname "$0")"

preset=win32
if [ "${1:-}" = --64 ]; then
    preset=win64
fi

tools/install-deps
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target installation
# The executable has the name the build tree was configured with (-DLAUNCHER_NAME).
name=$(sed -n 's/^LAUNCHER_NAME:STRING=//p' "build/$preset/CMakeCache.txt")
# The Wine loader of the architecture, as the preset's toolchain file names it.
loader=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["wine"])' \
    "build/$preset/tests/e2e/e2e-config.json")
sample=build/$preset/sample
rm -rf "$sample"
cmake --install "build/$preset" --prefix "$sample" >/dev/null
source tools/wine-session "build/$preset"

base=$(cd "$sample" && pwd)
report="$base/report.txt"
trace="$base/trace.txt"
status=0
tools/wine-run "$loader" "$sample/bin/$name.exe" --trace "Z:${trace//\//\\}" \
    --report "Z:${report//\//\\}" </dev/null || status=$?

echo "== The sample installation ($preset): $base"
(cd "$sample" && find . -type f | sort)
echo
echo "== What the platform library received (--report)"
cat "$report" 2>/dev/null || echo "(no report: the platform library was not reached)"
echo
echo "== The launcher's trace (--trace)"
tr -d '\r' <"$trace"
echo
echo "== Exit code: $status"
exit "$status"
