#!/usr/bin/env bash
# Runs the Windows viewer's driver under Wine, headless: a fresh Wine prefix in a scratch folder,
# its own Xvfb on a free display, a persistent wineserver, and Wine's X11 driver told to leave
# the windows unmanaged (without a window manager every closing dialog would wait about 2 s).
#     tests/win32/run.sh QUORVEL_EXE DRIVER_EXE SOURCE_DIR
# With QUORVEL_WIN32_SCREENSHOT=FILE.png it also leaves the viewer showing a table of the sample
# and takes a screenshot of the display (ImageMagick's import).
set -euo pipefail
viewer=${1:?usage: $0 QUORVEL_EXE DRIVER_EXE SOURCE_DIR}
driver=${2:?usage: $0 QUORVEL_EXE DRIVER_EXE SOURCE_DIR}
source_dir=${3:?usage: $0 QUORVEL_EXE DRIVER_EXE SOURCE_DIR}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-win32.XXXXXX")
xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$scratch/files" "$WINEPREFIX"

# A display no other server holds, tall enough for the window at 144 dots per inch (a window is
# never made taller than the screen).
display=
for n in $(seq 101 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=:$display

# The server first, kept running between the programs (each start then takes about 0.1 s).
wineserver -p
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

win() { winepath -w "$1" 2>/dev/null; }
wine "$driver" "$(win "$viewer")" "$(win "$source_dir/samples/sample.gxt")" \
    "$(win "$source_dir/samples/sample.txt")" "$(win "$scratch/files")"

# At 144 dots per inch (150 %), as the display settings set them: the programs started from now
# on see them.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wine "$driver" --dpi 144 "$(win "$viewer")"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1

if [ -n "${QUORVEL_WIN32_SCREENSHOT:-}" ]; then
    wine "$driver" --pose "$(win "$viewer")" "$(win "$source_dir/samples/sample.gxt")"
    import -window root "$QUORVEL_WIN32_SCREENSHOT"
fi
