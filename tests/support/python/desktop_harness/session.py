"""The private desktop's processes: an X server, a session bus with the accessibility bus, a
window manager, and whatever a test starts on them, each ended by its process id when the tests
end. Also the two waits everything else uses: for a condition, and for a program's output."""

import atexit
import os
import signal
import subprocess
import tempfile
import time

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


def wait_until(condition, what, timeout=TIMEOUT, interval=0.02, seen=None):
    """Calls condition until it returns a true value, and returns that value. seen: what a
    timeout reports as the state it ended in."""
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
            if seen is not None:
                try:
                    detail += f" (seen: {seen()!r})"
                except Exception as error:
                    detail += f" (seen: not read, {error!r})"
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def run(args, check=True, env=None):
    """Runs a tool to its end and returns its output; env: its environment, else this one's."""
    result = subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT, env=env)
    if check and result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed: {result.stderr.strip()}")
    return result.stdout


def client_environment():
    """The environment of another program on the desktop, such as a clipboard tool: this
    process's, whose X server is the desktop's. A Wayland session replaces it with the one its
    programs get (the session's Xwayland server)."""
    return dict(os.environ)


def start(name, args, **kwargs):
    """Starts a program, to be ended when the tests end (or by end)."""
    process = subprocess.Popen(args, **kwargs)
    _processes.append((name, process))
    return process


def started():
    """Whether a desktop (or anything on it) has been started in this process."""
    return bool(_processes)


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


def end(process, grace=5.0):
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


class Program:
    """A program started on the private desktop (its process in self.process); close() ends it."""

    def close(self):
        end(self.process)
        _processes[:] = [(n, p) for n, p in _processes if p is not self.process]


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
        end(_processes.pop()[1])
    for pid in _started_for_this_desktop():
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    _tmpdir.cleanup()


atexit.register(shutdown)


def _start_x_server():
    read_end, write_end = os.pipe()
    start(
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
    process = start(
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


def start_server_and_buses():
    """Starts the X server, the session bus and the accessibility bus, points this process at
    them, and gives it a home folder of its own; no window manager yet."""
    os.environ["DISPLAY"] = _start_x_server()
    os.environ.pop("WAYLAND_DISPLAY", None)
    os.environ["XDG_RUNTIME_DIR"] = TMP
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = _start_session_bus()
    os.environ["NO_AT_BRIDGE"] = "0"
    start(
        "at-spi-bus-launcher",
        ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    home = os.path.join(TMP, "home")
    os.makedirs(os.path.join(home, ".config"), exist_ok=True)
    os.environ["HOME"] = home
    os.environ["XDG_CONFIG_HOME"] = os.path.join(home, ".config")


def start_desktop():
    """Starts the X server, the window manager and the buses, and points this process at them."""
    start_server_and_buses()
    start(
        "openbox",
        ["openbox", "--sm-disable"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    wait_until(_window_manager_running, "the window manager")
    wait_until(accessibility_bus_up, "the accessibility bus")


def _window_manager_running():
    out = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
    return "window id" in out


def accessibility_bus_up():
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
