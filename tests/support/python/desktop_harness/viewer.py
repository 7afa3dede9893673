"""The built viewer on the private desktop: started there, found on the X server and on the
accessibility bus, and read the way a screen reader reads it."""

import os
import subprocess

# a11y.states is looked up at each call: a Wayland session replaces it.
from . import accessible as a11y
from .accessible import children, find, role
from .session import TMP, Program, start, wait_until
from .xprops import active_window, window_title, windows_of


class Viewer(Program):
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
            self.process = start(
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
            wait_until(lambda: "focused" in a11y.states(self.list), "the list to have the focus")

    def _main_window(self):
        return next(
            (w for w in windows_of(self.process.pid) if window_title(w) == self.TITLE), None
        )

    def _find_app(self):
        desktop = a11y.atspi().Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def running(self):
        return self.process.poll() is None

    def error_output(self):
        with open(self.error_log, errors="replace") as f:
            return f.read()

    def report(self, status, lines=20):
        """What a failed test prints of the viewer, given its exit status as the test ended (None:
        it still ran): on one line that and the last line of its error output; then that
        output's end."""
        state = "running" if status is None else f"ended with status {status}"
        output = self.error_output().splitlines(keepends=True)
        last = output[-1].strip() if output else "none"
        return f"{state}; its last error output: {last}\nits error output ends:\n{''.join(output[-lines:])}"

    # --- what it shows

    def status(self):
        label = find(self.status_bar, "label")
        return label.name if label is not None else None

    def items(self):
        return [c.name for c in children(self.list) if role(c) == "list item"]

    def chosen(self):
        """Names of the chosen list items."""
        return [c.name for c in children(self.list) if "selected" in a11y.states(c)]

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
        return "focused" in a11y.states(self.list)

    def windows(self):
        return windows_of(self.process.pid)

    def surfaces(self):
        """What the viewer shows on the display, its menus included: on X, its mapped windows."""
        return set(self.windows())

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
            and "visible" in a11y.states(c)
        ]

    def dialog(self, name=None):
        return next((d for d in self.dialogs() if name is None or d.name == name), None)
