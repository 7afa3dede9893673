#!/usr/bin/env bash
# Builds a Release tree in build-release/ and runs the benchmark: bench/run.sh [DIR]
# (DIR keeps the generated files; by default they go to a temporary folder and are removed).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
quorvel_setup
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
quorvel_build build-release --target quorvel-bench
QT_QPA_PLATFORM=offscreen exec build-release/bench/quorvel-bench "$@"
