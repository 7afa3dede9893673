#!/usr/bin/env bash
# The Wine session the Windows programs run in, for the scripts that run them (sourced by
# scripts/test-windows.sh, tests/win32/run.sh and bench/wine.sh):
#     quorvel_wine_session_start DIR [WIDTHxHEIGHT]
#     ...  "$quorvel_wine" program.exe ...
#     quorvel_wine_session_end        (in the caller's EXIT trap)
# Start makes a fresh 64-bit prefix in DIR/prefix, its server started first and kept running so
# that each program starts in a tenth of a second rather than a second, with Wine's X11 driver
# told to leave the windows unmanaged (without a window manager every closing dialog or window
# would wait about 2 s), in a UTF-8 locale that every Debian has: Wine then names the host's
# files in UTF-8 (any Windows name maps to one) and takes Windows-1252 as the ANSI code page, as
# an American Windows has. No Mono or Gecko is offered to install. With a screen size, an X
# server of its own on a free display (written to DIR/xvfb.log) is the programs' display;
# without, they have none.

# The loader of the 64-bit programs.
quorvel_wine=/usr/lib/wine/wine64
quorvel_wine_xvfb_pid=

quorvel_wine_session_start() {
    local dir=$1 screen=${2:-}
    export WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEARCH=win64
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export LANG=C.UTF-8 LC_ALL=
    unset DISPLAY WAYLAND_DISPLAY
    if [ -n "$screen" ]; then
        quorvel_wine_start_xvfb "$dir" "$screen"
    fi
    mkdir -p "$WINEPREFIX"
    wineserver -p
    "$quorvel_wine" wineboot -i >/dev/null 2>&1
    "$quorvel_wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
}

# An Xvfb on a display no other server holds, waited for until it listens.
quorvel_wine_start_xvfb() {
    local dir=$1 screen=$2 display='' n
    for n in $(seq 101 199); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            display=$n
            break
        fi
    done
    [ -n "$display" ] || { echo "no free X display" >&2; return 1; }
    Xvfb ":$display" -screen 0 "${screen}x24" -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    quorvel_wine_xvfb_pid=$!
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
    export DISPLAY=:$display
}

# Ends the prefix's server and the X server, if any; safe to call when start did not finish.
quorvel_wine_session_end() {
    [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
    if [ -n "$quorvel_wine_xvfb_pid" ]; then
        kill "$quorvel_wine_xvfb_pid" 2>/dev/null || true
        quorvel_wine_xvfb_pid=
    fi
}
