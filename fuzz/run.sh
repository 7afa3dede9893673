#!/usr/bin/env bash
# A timed fuzzing session of the reader:  fuzz/run.sh [SECONDS]   (default 60)
# Needs clang. New inputs that reach new code go to fuzz/findings/ (kept between sessions, not
# committed); a crash, hang or sanitizer report leaves the input in fuzz/crashes/. Copy an input
# worth keeping into fuzz/corpus/ so every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
command -v clang++ >/dev/null || { echo "fuzz/run.sh needs clang++ (Debian package clang)" >&2; exit 1; }

CXX=clang++ cmake -S . -B build-fuzz -DQUORVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target quorvel_fuzz_reader >/dev/null
mkdir -p fuzz/findings fuzz/crashes
echo "Fuzzing for ${seconds}s; new inputs: fuzz/findings/, crashes: fuzz/crashes/"
status=0
build-fuzz/fuzz/quorvel_fuzz_reader -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=fuzz/crashes/ \
    fuzz/findings fuzz/corpus || status=$?
if [ -n "$(ls -A fuzz/crashes 2>/dev/null)" ]; then
    echo "Findings in fuzz/crashes/:"
    ls -l fuzz/crashes
fi
exit "$status"
