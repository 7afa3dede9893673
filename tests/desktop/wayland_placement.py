"""Measures where a Wayland compositor puts the viewer's windows, with the viewer on Xwayland
(its default in a Wayland session) and as a Wayland client: the main window, the about box, the
open dialog and a message box, each against where an X desktop puts it (the main window and the
box in the centre of the screen, the about box centred over the main window).

    PYTHONPATH=tests/support/python /usr/bin/python3 tests/desktop/wayland_placement.py \
        BUILD/quorvel COMPOSITOR OUTPUT_FOLDER

COMPOSITOR is weston, mutter or kwin (see desktop_harness/wayland_session.py). Positions come from the X server
for windows on Xwayland (the inside from xwininfo, the frame from _NET_FRAME_EXTENTS where the
window manager sets it), from weston's scene graph for Wayland clients on weston, and otherwise
only from the screenshots (ImageMagick's import of the whole screen) written to OUTPUT_FOLDER.
"""

import os
import sys
import time

import desktop_harness as h
from desktop_harness import wayland_session as ws, wayland_viewer as wv


def x_rect(window):
    """The window on Xwayland: its frame where the window manager states one, else its inside."""
    try:
        return h.frame_rect(window, ws.x_run), "frame"
    except RuntimeError:  # no frame extents on the window
        return h.client_rect(window, ws.x_run), "inside"


def where(viewer, accessible, on_x):
    if on_x:
        name = accessible.name
        for window in ws.x_windows_of(viewer.process.pid):
            title = h.window_title(window, ws.x_run)
            size = h.extents(accessible)[2:]
            rect, kind = x_rect(window)
            width = h.client_rect(window, ws.x_run).width
            if title == name and width == size[0]:
                return rect, kind
        return None, "not found on X"
    if ws.session["compositor"] in ("weston", "weston-kiosk"):
        _, _, width, height = wv.reported_extents(accessible)
        for title, surface, opaque in ws.scene():
            if title == accessible.name and opaque is not None and (opaque.width, opaque.height) == (width, height):
                return surface, "surface with the toolkit's frame"
    return None, "see the screenshot"


def centred(outer, over):
    return (over.x + (over.width - outer.width) // 2, over.y + (over.height - outer.height) // 2)


def measure(binary, out, platform):
    on_x = platform == "xcb"
    viewer = wv.WaylandViewer(binary, platform=None if on_x else "wayland")
    screen = h.Rect(0, 0, h.SCREEN_WIDTH, h.SCREEN_HEIGHT)
    label = f"{ws.session['compositor']}-{'xwayland' if on_x else 'wayland'}"
    results = []

    def shot(step):
        path = os.path.join(out, f"{label}-{step}.png")
        h.run(["import", "-window", "root", path])
        return path

    def record(step, accessible, rule):
        h.wait_until(lambda: "visible" in h.states(accessible), step)
        rect, kind = where(viewer, accessible, on_x)
        path = shot(step)
        expected = rule(rect) if rect is not None else None
        results.append((step, rect, kind, expected, path))

    main_rect = {}

    def main_rule(rect):
        main_rect["r"] = rect
        return centred(rect, screen)

    time.sleep(1)
    record("main", viewer.window, main_rule)
    h.key("alt+a")
    about = viewer.wait_window("About")
    time.sleep(1)
    record("about", about, lambda r: centred(r, main_rect["r"]) if main_rect.get("r") else None)
    h.key("Return")
    viewer.wait_gone(about)
    h.wait_until(viewer.list_focused, "the list focused")
    h.key("alt+f", "o")
    dialog = h.wait_until(lambda: viewer.dialog("Open"), "the open dialog")
    time.sleep(1)
    record("open-dialog", dialog, lambda r: None)
    h.key("ctrl+a")
    h.type_text(h.write_file("short.gxt", b"x" * 11), delay_ms=5)
    time.sleep(0.5)
    h.key("Return")
    box = h.wait_until(lambda: viewer.dialog(h.Viewer.CAPTION), "the message box")
    time.sleep(1)
    record("message-box", box, lambda r: centred(r, screen))
    h.key("Return")
    viewer.close()
    for step, rect, kind, expected, path in results:
        at = f"{rect} ({kind})" if rect is not None else kind
        rule = f", on an X desktop at {expected}" if expected else ""
        print(f"{label}: {step}: {at}{rule}; {os.path.basename(path)}")


if __name__ == "__main__":
    binary, compositor, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    ws.start_desktop(compositor)
    for platform in ("xcb", "wayland"):
        measure(binary, out, platform)
