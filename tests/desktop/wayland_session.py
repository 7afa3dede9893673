"""A Wayland session for the desktop tests: a Wayland compositor nested in the private X server
(its X11 backend draws into one X window the size of the screen, at its top left corner, and
takes its input from there, so xdotool's keys and clicks reach it as they reach a real desktop),
with an Xwayland server for X clients where the compositor has one.

The harness uses this module in place of its X desktop when QUORVEL_DESKTOP_SESSION names a
compositor ("weston-kiosk", "weston", "mutter", "kwin"); the viewer then gets the environment a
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
import time

import harness as h

SOCKET = "quorvel-wayland"
WESTON_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "weston.ini")


def _weston(shell):
    def start(log):
        h._start(
            "weston",
            [
                "weston",
                "--backend=x11-backend.so",
                f"--width={h.SCREEN_WIDTH}",
                f"--height={h.SCREEN_HEIGHT}",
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

        return {"DISPLAY": h.wait_until(xwayland, "weston's Xwayland display")}

    return start


def _reported(name, args, log, env=None):
    """Starts a compositor that runs a command of ours in its session: the command writes the
    X display and authority that the compositor gives its programs."""
    report = os.path.join(h.TMP, f"{name}-session")
    # One program without arguments: kwin takes each argument for a program of its own.
    command = os.path.join(h.TMP, f"{name}-session.sh")
    with open(command, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n%s\\n" "$DISPLAY" "$XAUTHORITY" > {report}.part\n'
                f"mv {report}.part {report}\nexec sleep 100000\n")
    os.chmod(command, 0o755)
    with open(log, "wb") as out:
        h._start(name, args + [command], env=env, stdout=out, stderr=subprocess.STDOUT)
    try:
        lines = h.wait_until(
            lambda: os.path.exists(report) and open(report).read().split("\n"),
            f"{name}'s session",
            timeout=60,
        )
    except h.Timeout as timeout:
        with open(log, errors="replace") as f:
            raise h.Timeout(f"{timeout}; its log ends:\n{f.read()[-2000:]}") from None
    found = {"DISPLAY": lines[0]}
    if len(lines) > 1 and lines[1]:
        found["XAUTHORITY"] = lines[1]
    return found


def _mutter(log):
    env = dict(os.environ, MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{h.SCREEN_WIDTH}x{h.SCREEN_HEIGHT}")
    return _reported(
        "mutter", ["mutter", "--nested", "--wayland", "--wayland-display", SOCKET, "--"], log, env
    )


def _kwin(log):
    # kwin_wayland is installed with a file capability, which a process in a container whose
    # bounding set lacks it may not execute: a copy without it does the same work.
    binary = os.path.join(h.TMP, "kwin_wayland")
    shutil.copyfile(shutil.which("kwin_wayland"), binary)
    os.chmod(binary, 0o755)
    return _reported(
        "kwin",
        [
            binary,
            "--x11-display",
            os.environ["DISPLAY"],
            "--width",
            str(h.SCREEN_WIDTH),
            "--height",
            str(h.SCREEN_HEIGHT),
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
    display = h._start_x_server()
    os.environ["DISPLAY"] = display
    os.environ.pop("WAYLAND_DISPLAY", None)
    os.environ["XDG_RUNTIME_DIR"] = h.TMP
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = h._start_session_bus()
    os.environ["NO_AT_BRIDGE"] = "0"
    h._start(
        "at-spi-bus-launcher",
        ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    home = os.path.join(h.TMP, "home")
    os.makedirs(os.path.join(home, ".config"), exist_ok=True)
    os.environ["HOME"] = home
    os.environ["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    log = os.path.join(h.TMP, f"{compositor}.log")
    found = COMPOSITORS[compositor](log)
    h.wait_until(lambda: os.path.exists(os.path.join(h.TMP, SOCKET)), "the Wayland socket")
    session.clear()
    session.update(found, WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland", compositor=compositor)
    # Keys go to the X window under the pointer: the compositor's.
    h.move_pointer(h.SCREEN_WIDTH // 2, h.SCREEN_HEIGHT // 2)
    h.wait_until(h._accessibility_bus_up, "the accessibility bus")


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
    result = subprocess.run(
        args, capture_output=True, text=True, timeout=h.TIMEOUT, env=session_environment()
    )
    if check and result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed: {result.stderr.strip()}")
    return result.stdout


def x_windows_of(pid):
    """The process's mapped windows on the Xwayland server."""
    out = x_run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
    return [int(w) for w in out.split()]


def scene():
    """The windows weston shows, as (title, surface rectangle, opaque rectangle or None), from its
    scene graph (weston runs with its debug protocol for this)."""
    out = subprocess.run(
        ["weston-debug", "scene-graph"],
        env=session_environment(),
        capture_output=True,
        text=True,
        timeout=h.TIMEOUT,
    ).stdout
    pattern = (
        r"top-level window '(.*)' of .*\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)"
        r"(?:\n\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))?"
    )
    found = []
    for m in re.finditer(pattern, out):
        n = [int(v) if v else None for v in m.groups()[1:]]
        surface = h.Rect(n[0], n[1], n[2] - n[0], n[3] - n[1])
        opaque = h.Rect(n[4], n[5], n[6] - n[4], n[7] - n[5]) if n[4] is not None else None
        found.append((m.group(1), surface, opaque))
    return found


def shown_inside(title, width, height):
    """Where weston shows the inside of the window with that title and inside size: the opaque
    part of its surface (the toolkit draws the window's frame itself, around it)."""
    for name, surface, opaque in scene():
        if name == title and opaque is not None and (opaque.width, opaque.height) == (width, height):
            return opaque
    return None


# Whether the viewer runs as a Wayland client: its positions are then its windows' own, and
# its focus is its own until the compositor gives it the keyboard. current: the viewer last
# started.
native = False
current = None
_reported_extents = h.extents
_reported_states = h.states


def keyboard_states(accessible):
    """The accessible's states; a Wayland client's window is active, and its control focused, only
    while the compositor has given it the keyboard."""
    found = _reported_states(accessible)
    if native and getattr(current, "process", None) and current.running() and not current.keyboard_here():
        found -= {"focused", "active"}
    return found


def screen_extents(accessible):
    """(x, y, width, height) of an accessible object on the screen. A Wayland client reports
    positions within its own window: on weston, the window's place in the scene is added."""
    x, y, width, height = _reported_extents(accessible)
    if not native or session.get("compositor") not in ("weston", "weston-kiosk"):
        return x, y, width, height
    top = accessible
    while top is not None and not _top_level(top):
        top = top.parent
    if top is None:
        return x, y, width, height
    tx, ty, tw, th = _reported_extents(top)
    inside = h.wait_until(lambda: shown_inside(top.name, tw, th), f"the window {top.name!r} in the scene")
    return x - tx + inside.x, y - ty + inside.y, width, height


def _top_level(accessible):
    return accessible is not None and accessible.getRoleName() in (
        "frame",
        "dialog",
        "alert",
        "file chooser",
    )


# A line of the Wayland client library's protocol log: "[1234.567]  -> wl_surface@3.commit()".
PROTOCOL_LINE = re.compile(r"\[ *\d+\.\d+\] ")


class WaylandViewer(h.Viewer):
    """The viewer in the Wayland session. Its windows are found, named and told active or not
    over the accessibility bus, as the X server knows nothing of a Wayland client's windows."""

    def __init__(self, binary, cwd=None, args=(), box=False, platform=None, xwayland=True):
        self.platform = platform if platform is not None else os.environ.get("QUORVEL_VIEWER_PLATFORM")
        self.xwayland = xwayland
        self.app = None
        super().__init__(binary, cwd, args, box)

    def protocol_log(self):
        """The viewer's error output with the protocol log asked of it."""
        return super().error_output()

    def error_output(self):
        """What the viewer wrote to its error output, without the protocol log."""
        return "".join(line for line in self.protocol_log().splitlines(keepends=True)
                       if not PROTOCOL_LINE.match(line))

    def environment(self):
        global native, current
        native = self.platform in ("wayland", "-platform wayland") or not self.xwayland
        current = self
        self._log_read = 0
        self._keyboard = None  # the surface the keyboard is on
        self._surfaces = {}  # xdg surface: its wl_surface
        self._toplevels = {}  # the live toplevels in the order made: their wl_surface
        self._presses = 0
        env = session_environment(self.platform, self.xwayland)
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        if native:
            # The protocol log tells when the compositor gives the keyboard to the viewer.
            env["WAYLAND_DEBUG"] = "client"
        return env

    def park_pointer(self):
        """The pointer over the main window's grid. weston 10 closes a menu the moment it opens
        (its popup grab ends at once) while the pointer is over no window of the program, as
        after a click on a dialog's button has closed the dialog: a user's Alt+F then shows no
        menu either."""
        if native and session.get("compositor", "").startswith("weston"):
            x, y, width, height = h.extents(self.grid)
            h.move_pointer(x + width // 2, y + height // 2)

    PROTOCOL_EVENTS = re.compile(
        rb"get_xdg_surface\(new id xdg_surface@(?P<xdg>\d+), wl_surface@(?P<surface>\d+)\)"
        rb"|xdg_surface@(?P<of>\d+)\.get_toplevel\(new id xdg_toplevel@(?P<made>\d+)\)"
        rb"|xdg_toplevel@(?P<gone>\d+)\.destroy\(\)"
        rb"|wl_keyboard@\d+\.(?P<focus>enter|leave)\(\d+, (?:wl_surface@(?P<on>\d+)|nil)"
        rb"|wl_keyboard@\d+\.key\(\d+, \d+, \d+, (?P<press>1)\)"
    )

    def _read_protocol_log(self):
        """Takes in the protocol log's lines written since the last call: the viewer's toplevel
        windows, the surface the keyboard is on, and how many key presses the viewer has had."""
        with open(self.error_log, "rb") as f:
            f.seek(self._log_read)
            data = f.read()
        end = data.rfind(b"\n") + 1
        self._log_read += end
        for m in self.PROTOCOL_EVENTS.finditer(data[:end]):
            if m.group("xdg"):
                self._surfaces[m.group("xdg")] = m.group("surface")
            elif m.group("made"):
                self._toplevels[m.group("made")] = self._surfaces.get(m.group("of"))
            elif m.group("gone"):
                self._toplevels.pop(m.group("gone"), None)
            elif m.group("focus"):
                self._keyboard = m.group("on") if m.group("focus") == b"enter" else None
            else:
                self._presses += 1

    def keyboard_here(self):
        """Whether the compositor has given the keyboard to one of the viewer's windows, by the
        last keyboard enter or leave in its protocol log. The toolkit reports a window active,
        and the control in it focused, as soon as the compositor calls it activated, which may be
        well before the keys come: weston hands the keyboard on after its animations."""
        self._read_protocol_log()
        return self._keyboard is not None

    def keyboard_on_the_newest_window(self):
        """Whether the keyboard is on the viewer's window made last of those open: the dialog
        over the others, or the main window when none is open."""
        self._read_protocol_log()
        newest = list(self._toplevels.values())[-1:]
        return self._keyboard is not None and newest == [self._keyboard]

    def presses(self):
        """How many key presses the compositor has given the viewer so far."""
        self._read_protocol_log()
        return self._presses

    def arguments(self):
        return self.platform.split() if self.platform and self.platform.startswith("-") else []

    def _main_window(self):
        self.app = self.app or self._find_app()
        return self.app and h.find(self.app, "frame", self.TITLE, 1)

    def windows(self):
        if self.app is None:
            return []
        return [c for c in h.children(self.app) if _top_level(c) and "visible" in h.states(c)]

    def window_named(self, title):
        return next((w for w in self.windows() if w.name == title), None)

    def wait_gone(self, window, what="the window to close"):
        h.wait_until(lambda: "visible" not in h.states(window), what)

    def wait_active(self, window, what="the window to be active"):
        h.wait_until(lambda: "active" in h.states(window), what)


_typed_key = h.key


def held_key(*keys):
    """Presses each key (xdotool names) in turn, holding it down until the viewer has acted on
    the press, as a user's finger stays on a key for a while. xdotool releases a key the moment
    it has pressed it; weston grants a menu's popup grab only for the serial of the seat's last
    key event, so a release that comes before the toolkit has asked for the grab closes the menu
    at once (on a loaded machine, one Alt+F in a few)."""
    if not (native and session.get("compositor", "").startswith("weston")):
        _typed_key(*keys)
        return
    for chord in keys:
        here = current is not None and current.running()
        if here:
            # Keys typed before the compositor has given the keyboard to the window just shown, or
            # back to the main window after a dialog closed, would be lost, or go to a window that
            # a dialog blocks.
            h.wait_until(current.keyboard_on_the_newest_window, "the keyboard on the viewer's window")
        before = current.presses() if here else 0
        h.run(["xdotool", "keydown", chord])
        if here:
            pressed = before + len(chord.split("+"))
            h.wait_until(lambda: current.presses() >= pressed, f"the viewer to get {chord}")
            # The toolkit handles the key it has been given before it answers the next call on
            # the accessibility bus, which comes through the same event loop.
            _reported_states(current.app)
        h.run(["xdotool", "keyup", chord])
        time.sleep(0.04)


def install(harness):
    """Points the harness at the Wayland session: its desktop and its viewer."""
    harness.key = held_key
    harness.start_desktop = start_desktop
    harness.Viewer = WaylandViewer
    harness.extents = screen_extents
    harness.states = keyboard_states
