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
quorvel_setup wine wine64 python3 xvfb
quorvel_stage "the Linux Release build"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
quorvel_build build-release --target quorvel-bench
quorvel_stage "the Windows build"
scripts/build-windows.sh build-windows/out >/dev/null
quorvel_build build-windows --target quorvel-viewer-timing

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine-bench.XXXXXX")
xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

files=${1:-$scratch/files}
quorvel_stage "the large file"
large=$(build-release/bench/quorvel-bench --large-file "$files")

wine=/usr/lib/wine/wine64
quorvel_stage "a fresh Wine prefix ($("$wine" --version)) and an X server for the viewer"
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
# As the Windows tests run: a UTF-8 locale, so Windows-1252 is the ANSI code page.
export LANG=C.UTF-8 LC_ALL=
unset WAYLAND_DISPLAY
display=
for n in $(seq 101 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x900x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=:$display
mkdir -p "$WINEPREFIX"
# The server first, kept running, so that each program starts in a tenth of a second.
wineserver -p
"$wine" wineboot -i >/dev/null 2>&1
# Without a window manager, every closing window would wait about 2 s.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

quorvel_stage "the figures"
WINE=$wine python3 bench/wine_figures.py "${QUORVEL_WINE_RUNS:-9}" \
    "$root/build-release/quorvel-dump" "$root/build-release/bench/quorvel-bench" \
    "$root/build-windows/out/quorvel-dump.exe" "$root/build-windows/out/quorvel.exe" \
    "$root/build-windows/bench/win32/quorvel-viewer-timing.exe" "$large"
