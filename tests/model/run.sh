#!/usr/bin/env bash
# Runs the viewer against its model with fresh random seeds for a given time:
#     tests/model/run.sh [SECONDS] [BUILD_DIR]     (default 60 s, build/)
# Stops at the first disagreement, printing its seed (replay it with
# BUILD_DIR/tests/model/model_tests --seed N) and the shortest failing sequence found; otherwise
# prints how often each step and outcome was met and how many sequences agreed. Run by root,
# model_tests runs the sequences as nobody where it can, so that files can be made unreadable too.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=${2:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target model_tests >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tests/model/model_tests" --fresh "$seconds"
