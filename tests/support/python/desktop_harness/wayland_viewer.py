"""The viewer as a program of the Wayland session (wayland_session): started with the session's
environment, its windows found, named and told active or not over the accessibility bus (the X
server knows nothing of a Wayland client's windows), its keyboard focus read from its own
protocol log, and keys held down the way weston needs them. install points the package at it.
"""

import os
import re
import time

from . import accessible as a11y
from . import session as x_session, viewer, xinput
from .accessible import children, find
from .session import TMP, run, wait_until
from .viewer import Viewer
from .wayland_session import session, session_environment, shown_inside, start_desktop
from .xinput import move_pointer

# Whether the viewer runs as a Wayland client: its positions are then its windows' own, and
# its focus is its own until the compositor gives it the keyboard. current: the viewer last
# started.
native = False
current = None
# What the viewer reports over the accessibility bus, before install replaces these.
reported_extents = a11y.extents
reported_states = a11y.states


def keyboard_states(accessible):
    """The accessible's states; a Wayland client's window is active, and its control focused, only
    while the compositor has given it the keyboard."""
    found = reported_states(accessible)
    if native and getattr(current, "process", None) and current.running() and not current.keyboard_here():
        found -= {"focused", "active"}
    return found


def screen_extents(accessible):
    """(x, y, width, height) of an accessible object on the screen. A Wayland client reports
    positions within its own window: on weston, the window's place in the scene is added."""
    x, y, width, height = reported_extents(accessible)
    if not native or session.get("compositor") not in ("weston", "weston-kiosk"):
        return x, y, width, height
    top = accessible
    while top is not None and not _top_level(top):
        top = top.parent
    if top is None:
        return x, y, width, height
    tx, ty, tw, th = reported_extents(top)
    inside = wait_until(lambda: shown_inside(top.name, tw, th), f"the window {top.name!r} in the scene")
    return x - tx + inside.x, y - ty + inside.y, width, height


def _top_level(accessible):
    return accessible is not None and accessible.getRoleName() in (
        "frame",
        "dialog",
        "alert",
        "file chooser",
    )


# A line of the Wayland client library's protocol log: "[1234.567]  -> wl_surface@3.commit()", or
# from its release 1.23 on "[1234.567] {Default Queue}  -> wl_surface#3.commit()".
PROTOCOL_LINE = re.compile(r"\[ *\d+\.\d+\] ")


class WaylandViewer(Viewer):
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

    def report(self, status, lines=20):
        protocol = "".join(self.protocol_log().splitlines(keepends=True)[-lines:])
        compositor = session.get("compositor")
        with open(os.path.join(TMP, f"{compositor}.log"), errors="replace") as f:
            compositor_log = "".join(f.readlines()[-lines:])
        return (f"{super().report(status, lines)}its protocol log ends:\n{protocol}"
                f"the log of {compositor} ends:\n{compositor_log}")

    def environment(self):
        global native, current
        native = self.platform in ("wayland", "-platform wayland") or not self.xwayland
        current = self
        self._log_read = 0
        self._keyboard = None  # the surface the keyboard is on
        self._surfaces = {}  # xdg surface: its wl_surface
        self._toplevels = {}  # the live toplevels in the order made: their wl_surface
        self._popups = {}  # the live popups (menus): (their wl_surface, their parent's)
        self._answered = set()  # the popups the compositor has configured or dismissed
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
            x, y, width, height = a11y.extents(self.grid)
            move_pointer(x + width // 2, y + height // 2)

    # An object is "interface@id" in the log of the client library before 1.23, "interface#id"
    # from 1.23 on (which also names the event queue after the time stamp).
    PROTOCOL_EVENTS = re.compile(
        rb"get_xdg_surface\(new id xdg_surface[@#](?P<xdg>\d+), wl_surface[@#](?P<surface>\d+)\)"
        rb"|xdg_surface[@#](?P<of>\d+)\.get_toplevel\(new id xdg_toplevel[@#](?P<made>\d+)\)"
        rb"|xdg_toplevel[@#](?P<gone>\d+)\.destroy\(\)"
        rb"|xdg_surface[@#](?P<popup_of>\d+)\.get_popup\(new id xdg_popup[@#](?P<popup>\d+), "
        rb"(?:xdg_surface[@#](?P<parent>\d+)|nil)"
        rb"|xdg_popup[@#](?P<popup_gone>\d+)\.destroy\(\)"
        # (not an event for a popup already destroyed: its id may be reused)
        rb"|(?<!discarded )xdg_popup[@#](?P<answered>\d+)\.(?:configure|popup_done)\("
        rb"|wl_keyboard[@#]\d+\.(?P<focus>enter|leave)\(\d+, (?:wl_surface[@#](?P<on>\d+)|nil)"
        rb"|wl_keyboard[@#]\d+\.key\(\d+, \d+, \d+, (?P<press>1)\)"
    )

    def _read_protocol_log(self):
        """Takes in the protocol log's lines written since the last call: the viewer's toplevel
        windows and popups, the surface the keyboard is on, and how many key presses the viewer
        has had."""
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
            elif m.group("popup"):
                self._popups[m.group("popup")] = (
                    self._surfaces.get(m.group("popup_of")),
                    self._surfaces.get(m.group("parent")),
                )
            elif m.group("popup_gone"):
                self._popups.pop(m.group("popup_gone"), None)
                self._answered.discard(m.group("popup_gone"))
            elif m.group("answered"):
                self._answered.add(m.group("answered"))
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
        """Whether the keyboard is on the viewer's window made last of those open (the dialog
        over the others, or the main window when none is open), or on a menu opened from it:
        weston 14 gives the keyboard to a popup that takes a grab, weston 10 leaves it on the
        popup's window."""
        self._read_protocol_log()
        newest = list(self._toplevels.values())[-1:]
        parents = dict(self._popups.values())
        on = self._keyboard
        seen = set()
        while on in parents and on not in seen:
            seen.add(on)
            on = parents[on]
        return on is not None and newest == [on]

    def popups_answered(self):
        """Whether the compositor has answered every popup the viewer has opened (configured it, or
        dismissed it): it has then taken the popup's request for the keyboard grab."""
        self._read_protocol_log()
        return all(popup in self._answered for popup in self._popups)

    def presses(self):
        """How many key presses the compositor has given the viewer so far."""
        self._read_protocol_log()
        return self._presses

    def arguments(self):
        return self.platform.split() if self.platform and self.platform.startswith("-") else []

    def _main_window(self):
        self.app = self.app or self._find_app()
        return self.app and find(self.app, "frame", self.TITLE, 1)

    def windows(self):
        if self.app is None:
            return []
        return [c for c in children(self.app) if _top_level(c) and "visible" in a11y.states(c)]

    def surfaces(self):
        """The viewer's windows and menus shown, as its protocol log has them."""
        self._read_protocol_log()
        return set(self._toplevels) | set(self._popups)

    def window_named(self, title):
        return next((w for w in self.windows() if w.name == title), None)

    def wait_gone(self, window, what="the window to close"):
        wait_until(lambda: "visible" not in a11y.states(window), what)

    def wait_active(self, window, what="the window to be active"):
        wait_until(lambda: "active" in a11y.states(window), what)


_typed_key = xinput.key


def held_key(*keys):
    """Presses each key (xdotool names) in turn, holding it down until the viewer has acted on
    the press and the compositor has answered a menu the key opened, as a user's finger stays on
    a key for a while. xdotool releases a key the moment it has pressed it; weston grants a menu's
    popup grab only for the serial of the seat's last key event, so a release that reaches weston
    before the toolkit's request for the grab closes the menu at once (on a loaded machine, one
    Alt+F in a few)."""
    if not (native and session.get("compositor", "").startswith("weston")):
        _typed_key(*keys)
        return
    for chord in keys:
        here = current is not None and current.running()
        if here:
            # Keys typed before the compositor has given the keyboard to the window just shown, or
            # back to the main window after a dialog closed, would be lost, or go to a window that
            # a dialog blocks.
            wait_until(current.keyboard_on_the_newest_window, "the keyboard on the viewer's window")
        before = current.presses() if here else 0
        run(["xdotool", "keydown", chord])
        if here:
            pressed = before + len(chord.split("+"))
            wait_until(lambda: current.presses() >= pressed, f"the viewer to get {chord}")
            # The toolkit handles the key it has been given before it answers the next call on
            # the accessibility bus, which comes through the same event loop.
            reported_states(current.app)
            # A menu the key opened asks for its grab with the press's serial: the key stays down
            # until the compositor has taken that request (the toolkit may send it some time after
            # handling the key), or the release's newer serial has the grab refused.
            wait_until(current.popups_answered, f"the compositor to answer the menu {chord} opened")
        run(["xdotool", "keyup", chord])
        time.sleep(0.04)


_typed_text = xinput.type_text

# The keys (xdotool names) that type the characters of the tests' names and texts other than
# digits and letters, on the compositor's keyboard map (us).
CHARACTER_KEYS = {
    "/": "slash",
    ".": "period",
    "-": "minus",
    "_": "shift+minus",
    " ": "space",
    ":": "shift+semicolon",
    "~": "shift+grave",
}


def held_text(text, delay_ms=40):
    """Types the text a key at a time, each held as held_key holds it. Typed at xdotool's pace,
    a key may come while the toolkit replaces a list it pops up (the open dialog's name
    completer shows its list anew as each folder of a typed path loads): weston 14 has given the
    old list the keyboard and sends the key there, and the key is lost; the new list's grab, asked
    for with the serial of a key whose release has come since, is refused and the list closes."""
    if not (native and session.get("compositor", "").startswith("weston")):
        _typed_text(text, delay_ms)
        return
    keys = []
    for c in text:
        if c.isascii() and (c.isdigit() or c.islower()):
            keys.append(c)
        elif c.isascii() and c.isupper():
            keys.append("shift+" + c.lower())
        else:
            keys.append(CHARACTER_KEYS[c])
    held_key(*keys)


def install(package):
    """Points the package at the Wayland session: its desktop, its viewer, its keys, and the
    states and places of what the viewer shows. Each is replaced both in the module the rest of
    the package calls it through and in the package, whose names the tests use."""
    for module, name, value in (
        (xinput, "key", held_key),
        (xinput, "type_text", held_text),
        (x_session, "start_desktop", start_desktop),
        (x_session, "client_environment", session_environment),
        (viewer, "Viewer", WaylandViewer),
        (a11y, "extents", screen_extents),
        (a11y, "states", keyboard_states),
    ):
        setattr(module, name, value)
        setattr(package, name, value)
