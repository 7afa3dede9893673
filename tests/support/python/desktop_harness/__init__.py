"""A private desktop for the viewer: an X server, a window manager, a session bus with the
accessibility bus, and the viewer itself, all started here and ended by their process ids.

Input goes through the X server (xdotool's XTest), the way a user's does; the state is read
through AT-SPI, as a screen reader reads it, and window geometry through the X server.

The environment of this process is pointed at the private desktop before pyatspi is imported,
so that the accessibility client connects to the private bus and nothing else.

One module a job:
    session       the desktop's processes, and the waits for a condition and for a program
    xinput        keys, typing and the mouse, through the X server
    xprops        X windows: their properties and geometry
    other_window  another program's window, to take the focus away
    accessible    the accessible tree, read over the accessibility bus (AT-SPI)
    clipboard     the clipboard, read and taken by another program (xclip)
    viewer        the built viewer, started on the desktop and read there
    case          the test-case base, with the steps a user takes
    xdnd          a drag source speaking XDND
    wayland_session, wayland_viewer
                  a Wayland session in place of the X desktop, chosen by
                  QUORVEL_DESKTOP_SESSION (see wayland_session)

Test files import the package (tests/support/python on PYTHONPATH, as ctest sets it) and use the
names below from it.
"""

import os
import sys

from .accessible import atspi, children, click_on, current_row, extents, find, role, states
from .case import BINARY, SAMPLE, SAMPLE_TABLES, SOURCE_DIR, DesktopTestCase, write_file
from .clipboard import clipboard, set_clipboard
from .other_window import OtherWindow
from .session import (
    SCREEN_HEIGHT,
    SCREEN_WIDTH,
    TIMEOUT,
    TMP,
    Timeout,
    client_environment,
    run,
    start_desktop,
    wait_until,
)
from .viewer import Viewer
from .xinput import click, drag, key, move_pointer, pointer, type_text
from .xprops import (
    Rect,
    active_window,
    atoms,
    client_leader,
    client_rect,
    frame_extents,
    frame_rect,
    motif_hints,
    size_limits,
    stable_frame,
    transient_for,
    window_title,
    window_types,
    windows_of,
)

__all__ = [
    "BINARY", "SAMPLE", "SAMPLE_TABLES", "SCREEN_HEIGHT", "SCREEN_WIDTH", "SOURCE_DIR", "TIMEOUT",
    "TMP", "DesktopTestCase", "OtherWindow", "Rect", "Timeout", "Viewer", "active_window", "atoms",
    "atspi", "children", "click", "click_on", "client_environment", "client_leader", "client_rect",
    "clipboard", "current_row", "drag", "extents", "find", "frame_extents", "frame_rect", "key",
    "motif_hints", "move_pointer", "pointer", "role", "run", "set_clipboard", "size_limits",
    "stable_frame", "start_desktop", "states", "transient_for", "type_text", "wait_until",
    "window_title", "window_types", "windows_of", "write_file",
]

# A Wayland session in place of the X desktop, when one is asked for.
if os.environ.get("QUORVEL_DESKTOP_SESSION"):
    from . import wayland_viewer

    wayland_viewer.install(sys.modules[__name__])
