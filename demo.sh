#!/bin/bash
# Installs what is missing, builds the launcher, lays out the sample installation in
# build/win32/sample and runs it under Wine with "--trace" and "--report": shows what the demo
# platform library received and the launcher's trace.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc)" --target app demo_platform
sample=build/win32/sample
rm -rf "$sample"
cmake --install build/win32 --prefix "$sample" >/dev/null
source tools/wine-session build/win32

base=$(cd "$sample" && pwd)
report="$base/report.txt"
trace="$base/trace.txt"
status=0
tools/wine-run "$sample/bin/app.exe" --trace "Z:${trace//\//\\}" --report "Z:${report//\//\\}" \
    </dev/null || status=$?

echo "== The sample installation: $base"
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
