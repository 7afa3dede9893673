"""A Wayland session for the desktop tests: a Wayland compositor nested in the private X server
(its X11 backend draws into one X window the size of the screen, at its top left corner, and
takes its input from there, so xdotool's keys and clicks reach it as they reach a real desktop),
with an Xwayland server for X clients where the compositor has one.

The package uses this module, with wayland_viewer (the viewer as a program of the session), in
place of its X desktop when QUORVEL_DESKTOP_SESSION names a compositor ("weston-kiosk", "weston", "mutter", "kwin"); the viewer then gets the environment a
Wayland session gives its programs (WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland, DISPLAY naming
the Xwayland server), and chooses its platform itself unless QUORVEL_VIEWER_PLATFORM forces one
("wayland", "xcb", or "-platform wayland" for the command-line option).

A Wayland client does not learn where the compositor puts its windows: over the accessibility
bus the viewer reports its main window at 0, 0. "weston-kiosk" shows every window without an
owner full-screen, at the screen's top left corner, so that what the viewer reports there is
where the window is, and the mouse can be aimed at what it shows.
"""

import os
import re
import shutil
import subprocess

from .session import (
    SCREEN_HEIGHT,
    SCREEN_WIDTH,
    TIMEOUT,
    TMP,
    Timeout,
    accessibility_bus_up,
    run,
    start,
    start_server_and_buses,
    wait_until,
)
from .xinput import move_pointer
from .xprops import Rect, windows_of

SOCKET = "quorvel-wayland"
WESTON_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "weston.ini")


def _weston(shell):
    def start_weston(log):
        start(
            "weston",
            [
                "weston",
                "--backend=x11-backend.so",
                f"--width={SCREEN_WIDTH}",
                f"--height={SCREEN_HEIGHT}",
                f"--socket={SOCKET}",
                f"--shell={shell}",
                "--xwayland",
                "--idle-time=0",
                "--debug",
                f"--log={log}",
                # Not the user's weston.ini: the tests' own, or the one given for a measurement.
                f"--config={os.environ.get('QUORVEL_WESTON_CONFIG', WESTON_CONFIG)}",
            ],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )

        def xwayland():
            # Weston starts Xwayland on the first X client; the display it listens on is logged.
            with open(log, errors="replace") as f:
                found = re.findall(r"xserver listening on display (:\d+)", f.read())
            return found[-1] if found else None

        return {"DISPLAY": wait_until(xwayland, "weston's Xwayland display")}

    return start_weston


def _reported(name, args, log, env=None):
    """Starts a compositor that runs a command of ours in its session: the command writes the
    X display and authority that the compositor gives its programs."""
    report = os.path.join(TMP, f"{name}-session")
    # One program without arguments: kwin takes each argument for a program of its own.
    command = os.path.join(TMP, f"{name}-session.sh")
    with open(command, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n%s\\n" "$DISPLAY" "$XAUTHORITY" > {report}.part\n'
                f"mv {report}.part {report}\nexec sleep 100000\n")
    os.chmod(command, 0o755)
    with open(log, "wb") as out:
        start(name, args + [command], env=env, stdout=out, stderr=subprocess.STDOUT)
    try:
        lines = wait_until(
            lambda: os.path.exists(report) and open(report).read().split("\n"),
            f"{name}'s session",
            timeout=60,
        )
    except Timeout as timeout:
        with open(log, errors="replace") as f:
            raise Timeout(f"{timeout}; its log ends:\n{f.read()[-2000:]}") from None
    found = {"DISPLAY": lines[0]}
    if len(lines) > 1 and lines[1]:
        found["XAUTHORITY"] = lines[1]
    return found


def _mutter(log):
    env = dict(os.environ, MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}")
    return _reported(
        "mutter", ["mutter", "--nested", "--wayland", "--wayland-display", SOCKET, "--"], log, env
    )


def _kwin(log):
    # kwin_wayland is installed with a file capability, which a process in a container whose
    # bounding set lacks it may not execute: a copy without it does the same work.
    binary = os.path.join(TMP, "kwin_wayland")
    shutil.copyfile(shutil.which("kwin_wayland"), binary)
    os.chmod(binary, 0o755)
    return _reported(
        "kwin",
        [
            binary,
            "--x11-display",
            os.environ["DISPLAY"],
            "--width",
            str(SCREEN_WIDTH),
            "--height",
            str(SCREEN_HEIGHT),
            "--socket",
            SOCKET,
            "--xwayland",
            "--no-lockscreen",
            "--no-global-shortcuts",
            "--",
        ],
        log,
    )


COMPOSITORS = {
    "weston-kiosk": _weston("kiosk-shell.so"),
    "weston": _weston("desktop-shell.so"),
    "mutter": _mutter,
    "kwin": _kwin,
}

# What the viewer's programs get from the session: set by start_desktop.
session = {}


def start_desktop(compositor=None):
    """The X server with its buses as the harness starts them, no X window manager, and the
    compositor nested in it. This process keeps speaking to the private X server: that is where
    input goes in."""
    compositor = compositor or os.environ["QUORVEL_DESKTOP_SESSION"]
    start_server_and_buses()
    log = os.path.join(TMP, f"{compositor}.log")
    found = COMPOSITORS[compositor](log)
    wait_until(lambda: os.path.exists(os.path.join(TMP, SOCKET)), "the Wayland socket")
    session.clear()
    session.update(found, WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland", compositor=compositor)
    # Keys go to the X window under the pointer: the compositor's. weston's X11 backend moves its
    # own pointer by the X pointer's motions, from where it put it at start, unless the X server
    # reports the pointer entering its window (it may not, when the window comes up under the
    # pointer): its pointer was then off from the X pointer, and clicks missed. Moved to one
    # corner and the other, where both stop at the screen's edges, the two agree.
    for x, y in ((0, 0), (SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1), (0, 0)):
        move_pointer(x, y)
    move_pointer(SCREEN_WIDTH // 2, SCREEN_HEIGHT // 2)
    wait_until(accessibility_bus_up, "the accessibility bus")


def session_environment(platform=None, xwayland=True):
    """The environment of a program started in the session; platform forces the viewer's;
    without xwayland the session offers no X server."""
    env = dict(os.environ)
    for name in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    env.update({k: v for k, v in session.items() if k != "compositor"})
    if not xwayland:
        env.pop("DISPLAY", None)
        env.pop("XAUTHORITY", None)
    if platform and not platform.startswith("-"):
        env["QT_QPA_PLATFORM"] = platform
    return env


def x_run(args, check=True):
    """An X tool run against the session's Xwayland server."""
    return run(args, check, env=session_environment())


def x_windows_of(pid):
    """The process's mapped windows on the Xwayland server."""
    return windows_of(pid, run=x_run)


def scene():
    """The windows weston shows, as (title, surface rectangle, opaque rectangle or None), from its
    scene graph (weston runs with its debug protocol for this)."""
    out = subprocess.run(
        ["weston-debug", "scene-graph"],
        env=session_environment(),
        capture_output=True,
        text=True,
        timeout=TIMEOUT,
    ).stdout
    pattern = (
        r"top-level window '(.*)' of .*\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)"
        r"(?:\n\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))?"
    )
    found = []
    for m in re.finditer(pattern, out):
        n = [int(v) if v else None for v in m.groups()[1:]]
        surface = Rect(n[0], n[1], n[2] - n[0], n[3] - n[1])
        opaque = Rect(n[4], n[5], n[6] - n[4], n[7] - n[5]) if n[4] is not None else None
        found.append((m.group(1), surface, opaque))
    return found


def shown_inside(title, width, height):
    """Where weston shows the inside of the window with that title and inside size: the opaque
    part of its surface (the toolkit draws the window's frame itself, around it)."""
    for name, surface, opaque in scene():
        if name == title and opaque is not None and (opaque.width, opaque.height) == (width, height):
            return opaque
    return None
