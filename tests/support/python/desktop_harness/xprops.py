"""X windows as the window manager sees them: which are there and active, their properties, and
their geometry. Each reader takes the X tool runner to use (by default this desktop's X server;
a Wayland session passes the one for its Xwayland server)."""

import re

from .session import run as x_run, wait_until


def active_window(run=x_run):
    out = run(["xdotool", "getactivewindow"], check=False).strip()
    return int(out) if out.isdigit() else None


def windows_of(pid, name=None, run=x_run):
    args = ["xdotool", "search", "--onlyvisible", "--pid", str(pid)]
    if name is not None:
        args += ["--name", name]
    out = run(args, check=False)
    return [int(w) for w in out.split()]


def window_title(window, run=x_run):
    return run(["xdotool", "getwindowname", str(window)], check=False).rstrip("\n")


# --- properties, as xprop shows them: "NAME(TYPE) = value, value, ..." or "NAME: not found."


def _property(window, name, run):
    return run(["xprop", "-id", str(window), name], check=False)


def _values(window, name, run=x_run):
    """The property's comma-separated values, or None when the window has no such property."""
    out = _property(window, name, run)
    if "=" not in out:
        return None
    return [v.strip() for v in out.split("=", 1)[1].split(",")]


def _window_value(window, name, run=x_run):
    """A property that names a window ("window id # 0x..."), as a number, or None."""
    match = re.search(r"window id # (0x[0-9a-f]+)", _property(window, name, run))
    return int(match.group(1), 16) if match else None


def frame_extents(window, run=x_run):
    """(left, right, top, bottom) of the window manager's frame around the window."""
    values = _values(window, "_NET_FRAME_EXTENTS", run) or []
    numbers = re.findall(r"\d+", ",".join(values))
    if len(numbers) != 4:
        raise RuntimeError(f"no frame extents on {window}")
    return tuple(int(n) for n in numbers)


def atoms(window, name, run=x_run):
    """The atoms of an atom-list property, such as _NET_WM_STATE or _NET_WM_ALLOWED_ACTIONS."""
    return {a for a in _values(window, name, run) or [] if a}


def window_types(window, run=x_run):
    return _values(window, "_NET_WM_WINDOW_TYPE", run) or []


def motif_hints(window, run=x_run):
    """The _MOTIF_WM_HINTS as (flags, functions, decorations), or None."""
    values = _values(window, "_MOTIF_WM_HINTS", run)
    if values is None:
        return None
    flags, functions, decorations = (int(v, 16) for v in values[:3])
    return flags, functions, decorations


def transient_for(window, run=x_run):
    return _window_value(window, "WM_TRANSIENT_FOR", run)


def client_leader(window, run=x_run):
    return _window_value(window, "WM_CLIENT_LEADER", run)


def size_limits(window, run=x_run):
    """(minimum, maximum) sizes of WM_NORMAL_HINTS, each (w, h) or None."""
    out = _property(window, "WM_NORMAL_HINTS", run)
    found = {}
    for which in ("minimum", "maximum"):
        match = re.search(which + r" size: (\d+) by (\d+)", out)
        found[which] = (int(match.group(1)), int(match.group(2))) if match else None
    return found["minimum"], found["maximum"]


# --- geometry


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


def client_rect(window, run=x_run):
    """The window's inside on the screen."""
    out = run(["xwininfo", "-id", str(window)])

    def value(label):
        return int(re.search(label + r":\s+(-?\d+)", out).group(1))

    return Rect(
        value("Absolute upper-left X"),
        value("Absolute upper-left Y"),
        value("Width"),
        value("Height"),
    )


def frame_rect(window, run=x_run):
    """The outer window: the inside with the window manager's frame around it."""
    inner = client_rect(window, run)
    left, right, top, bottom = frame_extents(window, run)
    return Rect(inner.x - left, inner.y - top, inner.width + left + right, inner.height + top + bottom)


def stable_frame(window, what="the window's frame to settle"):
    """The frame once it has stayed the same for a while: a window may be moved after mapping."""
    history = []

    def settled():
        history.append(frame_rect(window))
        del history[:-8]
        return len(history) == 8 and all(r == history[0] for r in history) and history[0]

    return wait_until(settled, what, interval=0.03)
