#!/usr/bin/env bash
# Builds a Release tree in build-release/ and runs the benchmark: bench/run.sh [DIR]
# (DIR keeps the generated files; by default they go to a temporary folder and are removed).
# bench/run.sh --windows [DIR]: the Windows programs under Wine instead (bench/wine.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --windows ]; then
    shift
    exec bench/wine.sh "$@"
fi
source scripts/setup.sh
quorvel_setup
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
quorvel_build build-release --target quorvel-bench
QT_QPA_PLATFORM=offscreen exec build-release/bench/quorvel-bench "$@"
