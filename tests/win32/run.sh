#!/usr/bin/env bash
# Runs the Windows viewer's driver under Wine, headless: in the Wine session of
# scripts/wine-session.sh (a fresh prefix in a scratch folder, its server kept running, the
# windows unmanaged), on an X server of its own.
#     tests/win32/run.sh QUORVEL_EXE DRIVER_EXE SOURCE_DIR
# With QUORVEL_WIN32_SCREENSHOT=FILE.png it also leaves the viewer showing a table of the sample
# and takes a screenshot of the display (ImageMagick's import).
set -euo pipefail
viewer=${1:?usage: $0 QUORVEL_EXE DRIVER_EXE SOURCE_DIR}
driver=${2:?usage: $0 QUORVEL_EXE DRIVER_EXE SOURCE_DIR}
source_dir=${3:?usage: $0 QUORVEL_EXE DRIVER_EXE SOURCE_DIR}

# shellcheck source=scripts/wine-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-session.sh"
wine=$quorvel_wine

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-win32.XXXXXX")
cleanup() {
    quorvel_wine_session_end
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/files"

# A screen tall enough for the window at 144 dots per inch (a window is never made taller than
# the screen).
quorvel_wine_session_start "$scratch" 1600x1200

win() { winepath -w "$1" 2>/dev/null; }
"$wine" "$driver" "$(win "$viewer")" "$(win "$source_dir/samples/sample.gxt")" \
    "$(win "$source_dir/samples/sample.txt")" "$(win "$scratch/files")"

# At 144 dots per inch (150 %), as the display settings set them: the programs started from now
# on see them.
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
"$wine" "$driver" --dpi 144 "$(win "$viewer")"
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1

if [ -n "${QUORVEL_WIN32_SCREENSHOT:-}" ]; then
    "$wine" "$driver" --pose "$(win "$viewer")" "$(win "$source_dir/samples/sample.gxt")"
    import -window root "$QUORVEL_WIN32_SCREENSHOT"
fi
