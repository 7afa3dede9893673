#!/usr/bin/env bash
# The Windows programs' figures under Wine, each against the Linux build in the same run (Wine is
# not Windows: these are Wine's figures only):
#     bench/wine.sh [DIR]        (bench/run.sh --windows [DIR] runs it)
# Builds the Linux Release tree in build-release/ (the benchmark and quorvel-dump) and the
# Windows programs in build-windows/ (scripts/build-windows.sh, and the viewer's timing program
# bench/win32/), makes the benchmark's large file (in DIR when given, kept; otherwise in a
# temporary folder), and in a fresh Wine prefix of its own, its server kept running and an X
# server of its own for the viewer, runs bench/wine_figures.py: quorvel-dump.exe against
# quorvel-dump, and the Windows viewer against the Qt viewer, interleaved, medians.
# QUORVEL_WINE_RUNS=N for another number of runs of each (9 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# shellcheck source=scripts/setup.sh
source scripts/setup.sh
# shellcheck source=scripts/wine-session.sh
source scripts/wine-session.sh
quorvel_setup wine wine64 python3 xvfb
quorvel_stage "the Linux Release build"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
quorvel_build build-release --target quorvel-bench
quorvel_stage "the Windows build"
scripts/build-windows.sh build-windows/out >/dev/null
quorvel_build build-windows --target quorvel-viewer-timing

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine-bench.XXXXXX")
cleanup() {
    quorvel_wine_session_end
    rm -rf "$scratch"
}
trap cleanup EXIT

files=${1:-$scratch/files}
quorvel_stage "the large file"
large=$(build-release/bench/quorvel-bench --large-file "$files")

wine=$quorvel_wine
quorvel_stage "a fresh Wine prefix ($("$wine" --version)) and an X server for the viewer"
# As the Windows tests run (scripts/wine-session.sh).
quorvel_wine_session_start "$scratch" 1280x900

quorvel_stage "the figures"
WINE=$wine python3 bench/wine_figures.py "${QUORVEL_WINE_RUNS:-9}" \
    "$root/build-release/quorvel-dump" "$root/build-release/bench/quorvel-bench" \
    "$root/build-windows/out/quorvel-dump.exe" "$root/build-windows/out/quorvel.exe" \
    "$root/build-windows/bench/win32/quorvel-viewer-timing.exe" "$large"
