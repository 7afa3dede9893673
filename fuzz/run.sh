#!/usr/bin/env bash
# A timed fuzzing session of the reader, or of quorvel-build's source readers:
#     fuzz/run.sh [SECONDS] [reader|build]   (default 60, reader)
# Needs clang. New inputs that reach new code go to fuzz/findings/ (fuzz/findings-build/ for
# build; kept between sessions, not committed); a crash, hang or sanitizer report leaves the
# input in fuzz/crashes/. Copy an input worth keeping into fuzz/corpus/ (fuzz/corpus-build/) so
# every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case ${2:-reader} in
    reader) target=quorvel_fuzz_reader corpus=fuzz/corpus findings=fuzz/findings ;;
    build) target=quorvel_fuzz_build_sources corpus=fuzz/corpus-build findings=fuzz/findings-build ;;
    *) echo "usage: $0 [SECONDS] [reader|build]" >&2; exit 64 ;;
esac
command -v clang++ >/dev/null || { echo "fuzz/run.sh needs clang++ (Debian package clang)" >&2; exit 1; }

CXX=clang++ cmake -S . -B build-fuzz -DQUORVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "$target" >/dev/null
mkdir -p "$findings" fuzz/crashes
echo "Fuzzing $target for ${seconds}s; new inputs: $findings/, crashes: fuzz/crashes/"
status=0
"build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=fuzz/crashes/ \
    "$findings" "$corpus" || status=$?
if [ -n "$(ls -A fuzz/crashes 2>/dev/null)" ]; then
    echo "Findings in fuzz/crashes/:"
    ls -l fuzz/crashes
fi
exit "$status"
