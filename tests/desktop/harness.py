"""A private desktop for the viewer: an X server, a window manager, a session bus with the
accessibility bus, and the viewer itself, all started here and ended by their process ids.

Input goes through the X server (xdotool's XTest), the way a user's does; the state is read
through AT-SPI, as a screen reader reads it, and window geometry through the X server.

The environment of this process is pointed at the private desktop before pyatspi is imported,
so that the accessibility client connects to the private bus and nothing else.
"""

import atexit
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import warnings

# The accessibility client's modules are loaded the old way.
warnings.filterwarnings("ignore", category=ImportWarning)

# A loaded machine may be slow to start programs and to paint: every wait is for a condition,
# with a timeout far beyond what the condition normally needs.
TIMEOUT = 20.0
SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024

_processes = []  # (name, Popen), ended in reverse order
_tmpdir = tempfile.TemporaryDirectory(prefix="quorvel-desktop-")
TMP = _tmpdir.name


class Timeout(AssertionError):
    pass


def wait_until(condition, what, timeout=TIMEOUT, interval=0.02):
    """Calls condition until it returns a true value, and returns that value."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the state may be in flux while it is read
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def _start(name, args, **kwargs):
    process = subprocess.Popen(args, **kwargs)
    _processes.append((name, process))
    return process


def _descendants(pid):
    """Process ids started by pid, directly or not (the buses start their own helpers)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2 :].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    found = []
    todo = [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def _end(process, grace=5.0):
    if process.poll() is not None:
        return
    helpers = _descendants(process.pid)
    for pid in [process.pid] + helpers:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    for pid in helpers:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def _started_for_this_desktop():
    """Processes that a bus started for this desktop and that left their parent (the
    accessibility registry): they carry this desktop's private runtime folder."""
    marker = f"XDG_RUNTIME_DIR={TMP}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) != os.getpid():
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if marker in f.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                pass
    return found


def shutdown():
    while _processes:
        _end(_processes.pop()[1])
    for pid in _started_for_this_desktop():
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    _tmpdir.cleanup()


atexit.register(shutdown)


def _start_x_server():
    read_end, write_end = os.pipe()
    _start(
        "Xvfb",
        [
            "Xvfb",
            "-displayfd",
            str(write_end),
            "-screen",
            "0",
            f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24",
            "-nolisten",
            "tcp",
            "-noreset",
        ],
        pass_fds=(write_end,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not report a display")
    return ":" + number


def _start_session_bus():
    process = _start(
        "dbus-daemon",
        ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        text=True,
    )
    address = process.stdout.readline().strip()
    if not address:
        raise RuntimeError("dbus-daemon did not report its address")
    return address


def start_desktop():
    """Starts the X server, the window manager and the buses, and points this process at them."""
    display = _start_x_server()
    os.environ["DISPLAY"] = display
    os.environ.pop("WAYLAND_DISPLAY", None)
    os.environ["XDG_RUNTIME_DIR"] = TMP
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = _start_session_bus()
    os.environ["NO_AT_BRIDGE"] = "0"
    _start(
        "at-spi-bus-launcher",
        ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    home = os.path.join(TMP, "home")
    os.makedirs(os.path.join(home, ".config"), exist_ok=True)
    os.environ["HOME"] = home
    os.environ["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    _start(
        "openbox",
        ["openbox", "--sm-disable"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    wait_until(_window_manager_running, "the window manager")
    wait_until(_accessibility_bus_up, "the accessibility bus")


def _window_manager_running():
    out = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
    return "window id" in out


def _accessibility_bus_up():
    out = run(
        [
            "dbus-send",
            "--session",
            "--print-reply",
            "--dest=org.a11y.Bus",
            "/org/a11y/bus",
            "org.a11y.Bus.GetAddress",
        ],
        check=False,
    )
    return "unix:" in out


def run(args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT)
    if check and result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed: {result.stderr.strip()}")
    return result.stdout


# -------------------------------------------------------------------------------------------
# X input, as a user gives it


def key(*keys):
    """Presses each key (xdotool names: Down, alt+a, Return) in turn, as typed on a keyboard."""
    run(["xdotool", "key", "--delay", "40", *keys])


def type_text(text, delay_ms=40):
    run(["xdotool", "type", "--delay", str(delay_ms), text])


def pointer():
    out = run(["xdotool", "getmouselocation", "--shell"])
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"])


def move_pointer(x, y):
    # Not xdotool's --sync: it waits for a motion event, which never comes when the pointer is
    # there already.
    run(["xdotool", "mousemove", str(x), str(y)])
    wait_until(lambda: pointer() == (x, y), f"the pointer at {x}, {y}")


def click(x, y, button=1, repeat=1):
    move_pointer(x, y)
    run(["xdotool", "click", "--repeat", str(repeat), "--delay", "60", str(button)])


def drag(x0, y0, x1, y1):
    move_pointer(x0, y0)
    run(["xdotool", "mousedown", "1"])
    steps = 8
    for i in range(1, steps + 1):
        move_pointer(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
    run(["xdotool", "mouseup", "1"])


# -------------------------------------------------------------------------------------------
# X windows, as the window manager sees them


def active_window():
    out = run(["xdotool", "getactivewindow"], check=False).strip()
    return int(out) if out.isdigit() else None


def windows_of(pid, name=None):
    args = ["xdotool", "search", "--onlyvisible", "--pid", str(pid)]
    if name is not None:
        args += ["--name", name]
    out = run(args, check=False)
    return [int(w) for w in out.split()]


def window_title(window):
    return run(["xdotool", "getwindowname", str(window)], check=False).rstrip("\n")


def _property(window, name):
    return run(["xprop", "-id", str(window), name], check=False)


def frame_extents(window):
    """(left, right, top, bottom) of the window manager's frame around the window."""
    out = _property(window, "_NET_FRAME_EXTENTS")
    numbers = re.findall(r"\d+", out.split("=", 1)[1]) if "=" in out else []
    if len(numbers) != 4:
        raise RuntimeError(f"no frame extents on {window}")
    return tuple(int(n) for n in numbers)


def atoms(window, name):
    """The atoms of an atom-list property, such as _NET_WM_STATE or _NET_WM_ALLOWED_ACTIONS."""
    out = _property(window, name)
    if "=" not in out:
        return set()
    return {a.strip() for a in out.split("=", 1)[1].split(",") if a.strip()}


class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def __eq__(self, other):
        return (self.x, self.y, self.width, self.height) == (
            other.x,
            other.y,
            other.width,
            other.height,
        )

    def __repr__(self):
        return f"Rect({self.x}, {self.y}, {self.width}x{self.height})"


def client_rect(window):
    """The window's inside on the screen."""
    out = run(["xwininfo", "-id", str(window)])
    value = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
    return Rect(
        value("Absolute upper-left X"),
        value("Absolute upper-left Y"),
        value("Width"),
        value("Height"),
    )


def frame_rect(window):
    """The outer window: the inside with the window manager's frame around it."""
    inner = client_rect(window)
    left, right, top, bottom = frame_extents(window)
    return Rect(inner.x - left, inner.y - top, inner.width + left + right, inner.height + top + bottom)


def stable_frame(window, what="the window's frame to settle"):
    """The frame once it has stayed the same for a while: a window may be moved after mapping."""
    history = []

    def settled():
        history.append(frame_rect(window))
        del history[:-8]
        return len(history) == 8 and all(r == history[0] for r in history) and history[0]

    return wait_until(settled, what, interval=0.03)


# -------------------------------------------------------------------------------------------
# Another program's window, to take the focus away


class _Program:
    """A program started on the private desktop; close() ends it."""

    def close(self):
        _end(self.process)
        _processes[:] = [(n, p) for n, p in _processes if p is not self.process]


class OtherWindow(_Program):
    """A window of another X client, which takes the keyboard focus while it is open."""

    def __init__(self):
        self.process = _start(
            "xmessage",
            ["xmessage", "-name", "other-program", "-center", "another program"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        # xmessage does not name its process on its window: it is found by its class.
        self.window = wait_until(self._find, "the other window")
        run(["xdotool", "windowactivate", "--sync", str(self.window)], check=False)
        wait_until(lambda: active_window() == self.window, "the other window to be active")

    def _find(self):
        out = run(["xdotool", "search", "--onlyvisible", "--classname", "other-program"], check=False)
        return next((int(w) for w in out.split()), None)


# -------------------------------------------------------------------------------------------
# The viewer, seen through the accessibility bus

_atspi = None


def atspi():
    """pyatspi, imported once this process speaks to the private session bus."""
    global _atspi
    if _atspi is None:
        import pyatspi

        _atspi = pyatspi
    return _atspi


def role(accessible):
    """The role's name from pyatspi's own table, the same on every release: the library's names
    change between releases (at-spi2-core 2.56 calls a push button "button")."""
    return atspi().ROLE_NAMES.get(int(accessible.getRole()), accessible.getRoleName())


def states(accessible):
    return {atspi().stateToString(s) for s in accessible.getState().getStates()}


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def find(accessible, role_name, name=None, depth=6):
    """The first descendant (breadth first) with the role name and, if given, the name."""
    level = [accessible]
    for _ in range(depth):
        below = []
        for a in level:
            for c in children(a):
                if c is None:
                    continue
                if role(c) == role_name and (name is None or c.name == name):
                    return c
                below.append(c)
        level = below
    return None


class Viewer(_Program):
    """The built viewer, started on the private desktop."""

    TITLE = "Quorvel by the Quorvel authors [www.quorvel.example]"
    CAPTION = TITLE
    count = 0

    def environment(self):
        env = dict(os.environ)
        env.update(
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_ACCESSIBILITY="1",
        )
        return env

    def arguments(self):
        """The viewer's arguments before the ones a test passes."""
        return []

    def __init__(self, binary, cwd=None, args=(), box=False):
        """Starts the viewer with the arguments; when box, a box is expected over the window at
        start, so the window is not waited for to be active with the keyboard on the list."""
        self.binary = binary
        env = self.environment()
        if "ASAN_OPTIONS" in env:
            # The X keyboard library copies names out of X replies with strndup, bounded by their
            # length and not ended by a zero byte; AddressSanitizer's strict string checks read
            # on to a zero byte and stop the program as it starts.
            env["ASAN_OPTIONS"] += ":strict_string_checks=0"
        Viewer.count += 1
        self.error_log = os.path.join(TMP, f"viewer-{Viewer.count}.log")
        with open(self.error_log, "wb") as log:
            self.process = _start(
                "quorvel",
                [os.path.abspath(binary), *self.arguments(), *args],
                env=env,
                cwd=cwd or TMP,
                stdout=subprocess.DEVNULL,
                stderr=log,
            )
        self.window = wait_until(lambda: self._main_window(), "the main window")
        self.app = wait_until(self._find_app, "the viewer on the accessibility bus")
        self.frame = wait_until(lambda: find(self.app, "frame", self.TITLE, 1), "its frame")
        self.list = wait_until(lambda: find(self.frame, "list"), "the table list")
        self.grid = wait_until(lambda: find(self.frame, "table"), "the grid")
        self.status_bar = wait_until(lambda: find(self.frame, "status bar"), "the status line")
        self.menu_bar = wait_until(lambda: find(self.frame, "menu bar", depth=1), "the menu bar")
        if not box:
            self.wait_active(self.window, "the main window to be active")
            wait_until(lambda: "focused" in states(self.list), "the list to have the focus")

    def _main_window(self):
        return next(
            (w for w in windows_of(self.process.pid) if window_title(w) == self.TITLE), None
        )

    def _find_app(self):
        desktop = atspi().Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def running(self):
        return self.process.poll() is None

    def error_output(self):
        with open(self.error_log, errors="replace") as f:
            return f.read()

    # --- what it shows

    def status(self):
        label = find(self.status_bar, "label")
        return label.name if label is not None else None

    def items(self):
        return [c.name for c in children(self.list) if role(c) == "list item"]

    def chosen(self):
        """Names of the chosen list items."""
        return [c.name for c in children(self.list) if "selected" in states(c)]

    def cell(self, row, column):
        table = self.grid.queryTable()
        return table.getAccessibleAt(row, column).name

    def row_count(self):
        return self.grid.queryTable().nRows

    def rows(self, limit=50):
        table = self.grid.queryTable()
        n = min(table.nRows, limit)
        return [(self.cell(r, 0), self.cell(r, 1)) for r in range(n)]

    def list_focused(self):
        return "focused" in states(self.list)

    def windows(self):
        return windows_of(self.process.pid)

    def window_named(self, title):
        return next((w for w in self.windows() if window_title(w) == title), None)

    def wait_window(self, title, what=None):
        return wait_until(lambda: self.window_named(title), what or f"the window {title!r}")

    def wait_gone(self, window, what="the window to close"):
        wait_until(lambda: window not in self.windows(), what)

    def wait_active(self, window, what="the window to be active"):
        wait_until(lambda: active_window() == window, what)

    def dialogs(self):
        """The viewer's open dialogs on the accessibility bus."""
        return [
            c
            for c in children(self.app)
            if c is not None
            and role(c) in ("dialog", "alert")
            and "visible" in states(c)
        ]

    def dialog(self, name=None):
        return next((d for d in self.dialogs() if name is None or d.name == name), None)


# -------------------------------------------------------------------------------------------
# Test cases

import unittest  # noqa: E402

BINARY = os.environ.get("QUORVEL_BINARY", "")
SOURCE_DIR = os.environ.get("QUORVEL_SOURCE_DIR", "")
SAMPLE = os.path.join(SOURCE_DIR, "samples", "sample.gxt")
SAMPLE_TABLES = ["MAIN", "PHRASES", "PRICES", "GLOSSARY"]


def write_file(name, data):
    path = os.path.join(TMP, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return path


def gxt(tables):
    """Bytes of a file whose tables are given as (name, [(key, text bytes)]), in form A."""
    import struct

    directory = b""
    blocks = b""
    start = 12 + 12 * len(tables)
    for name, entries in tables:
        texts = b""
        keys = b""
        for k, text in entries:
            keys += struct.pack("<II", len(texts), k)
            texts += text + b"\0"
        block = b"TKEY" + struct.pack("<I", len(keys)) + keys + b"TDAT" + b"\0" * 4 + texts
        directory += name.ljust(8, b"\0") + struct.pack("<I", start + len(blocks))
        blocks += block
    return b"\0" * 8 + struct.pack("<I", len(directory)) + directory + blocks


class DesktopTestCase(unittest.TestCase):
    """Each test gets a freshly started viewer on the desktop this process started."""

    @classmethod
    def setUpClass(cls):
        if not _processes:
            start_desktop()

    def setUp(self):
        self.viewer = Viewer(BINARY)
        self.addCleanup(self._end_viewer)

    def _end_viewer(self):
        if self.viewer.running():
            self.viewer.close()
        self.assert_no_sanitizer_report()

    def assert_no_sanitizer_report(self):
        # In the sanitizer build, reports end up in the viewer's error output.
        error_output = self.viewer.error_output()
        for marker in ("ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer"):
            self.assertNotIn(marker, error_output)

    # --- steps a user takes

    def open_dialog(self, keys=("alt+f", "o")):
        key(*keys)
        dialog = wait_until(lambda: self.viewer.dialog("Open"), "the open dialog")
        edit = wait_until(lambda: self.name_field(dialog), "the dialog's name field")
        wait_until(lambda: "focused" in states(edit), "the name field to have the focus")
        return dialog

    def name_field(self, dialog):
        for role in ("text", "entry"):
            found = find(dialog, role, depth=4)
            if found is not None and "editable" in states(found):
                return found
        return None

    def offered_name(self, dialog):
        field = self.name_field(dialog)
        return field.queryText().getText(0, -1)

    def confirm_name(self, path, box=False):
        """File > Open by its mnemonics, then type_and_confirm."""
        self.type_and_confirm(self.open_dialog(), path, box)

    def type_and_confirm(self, dialog, path, box=False):
        """In the open dialog: the name typed over whatever is offered, Enter; then, unless a
        box is expected, the keyboard back on the list."""
        key("ctrl+a")
        type_text(path, delay_ms=5)
        # Once the dialog has loaded the folder that the typed path names, it may put the file it
        # found there in the field by its name alone, which names the same file: either will do,
        # and what Enter returns is checked by the status line afterwards.
        typed = (path, os.path.basename(path))
        wait_until(lambda: self.offered_name(dialog) in typed, "the typed name in the field")
        key("Return")
        try:
            wait_until(lambda: not self.viewer.dialog("Open"), "the dialog to close", timeout=3)
        except Timeout:
            # The name completer, popping up over the field as it does for a user typing, may
            # take the Enter for its proposal (the name typed): the second one confirms.
            key("Return")
            wait_until(lambda: not self.viewer.dialog("Open"), "the open dialog to close")
        if not box:
            wait_until(lambda: self.viewer.list_focused(), "the list to have the focus again")

    def load_sample(self):
        self.confirm_name(SAMPLE)
        wait_until(lambda: self.viewer.items() == SAMPLE_TABLES, "the sample's tables")
        wait_until(lambda: self.viewer.status() == SAMPLE, "the sample's path in the status line")

    def wait_shown(self, table):
        """Waits until the grid shows the table's first row and the list has it chosen."""
        wait_until(lambda: self.viewer.chosen() == [table], f"{table} to be chosen")
        wait_until(lambda: self.viewer.status() != "Loading values, please wait...", "the table")


def extents(accessible):
    """(x, y, width, height) of an accessible object on the screen."""
    box = accessible.queryComponent().getExtents(atspi().DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def click_on(accessible, repeat=1):
    x, y, width, height = extents(accessible)
    click(x + width // 2, y + height // 2, repeat=repeat)


def motif_hints(window):
    """The _MOTIF_WM_HINTS as (flags, functions, decorations), or None."""
    out = _property(window, "_MOTIF_WM_HINTS")
    if "=" not in out:
        return None
    values = [int(v.strip(), 16) for v in out.split("=", 1)[1].split(",")]
    return values[0], values[1], values[2]


def _window_property(window, name):
    out = _property(window, name)
    match = re.search(r"window id # (0x[0-9a-f]+)", out)
    return int(match.group(1), 16) if match else None


def transient_for(window):
    return _window_property(window, "WM_TRANSIENT_FOR")


def client_leader(window):
    return _window_property(window, "WM_CLIENT_LEADER")


def window_types(window):
    out = _property(window, "_NET_WM_WINDOW_TYPE")
    if "=" not in out:
        return []
    return [a.strip() for a in out.split("=", 1)[1].split(",")]


def size_limits(window):
    """(minimum, maximum) sizes of WM_NORMAL_HINTS, each (w, h) or None."""
    out = _property(window, "WM_NORMAL_HINTS")
    found = {}
    for which in ("minimum", "maximum"):
        match = re.search(which + r" size: (\d+) by (\d+)", out)
        found[which] = (int(match.group(1)), int(match.group(2))) if match else None
    return found["minimum"], found["maximum"]


# A Wayland session in place of the X desktop, when one is asked for.
if os.environ.get("QUORVEL_DESKTOP_SESSION"):
    import wayland_session  # noqa: E402

    wayland_session.install(sys.modules[__name__])
