"""The test-case base: each test gets a freshly started viewer on the desktop this process
started, and the steps a user takes with it. Also where the tests' own files go.

key, type_text, states, start_desktop and Viewer are looked up through their modules at each
call: a Wayland session replaces them (see wayland_viewer.install)."""

import os
import sys
import unittest

from . import accessible as a11y
from . import session, viewer, xinput
from .accessible import find
from .session import TMP, Timeout, wait_until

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


class DesktopTestCase(unittest.TestCase):
    """Each test gets a freshly started viewer on the desktop this process started."""

    @classmethod
    def setUpClass(cls):
        if not session.started():
            session.start_desktop()

    def setUp(self):
        self.viewer = viewer.Viewer(BINARY)
        self.addCleanup(self._end_viewer)
        self.addCleanup(self._keep_report)

    def run(self, result=None):
        # A failed test says what the viewer last showed of itself, as the test ended.
        if result is None:
            return super().run()
        failed = len(result.failures) + len(result.errors)
        self._ended = None
        super().run(result)
        if len(result.failures) + len(result.errors) > failed and self._ended is not None:
            shown, status = self._ended
            try:
                report = shown.report(status)
            except Exception as error:  # the report is extra; it never fails a test
                report = f"not read: {error!r}"
            print(f"-- the viewer at the end of {self.id()}: {report}", file=sys.stderr,
                  flush=True)
        return result

    def _keep_report(self):
        # Before the viewer is ended: whether it still ran then.
        self._ended = (self.viewer, self.viewer.process.poll())

    def _end_viewer(self, shown=None):
        shown = shown if shown is not None else self.viewer
        if shown.running():
            shown.close()
        self.assert_no_sanitizer_report(shown)

    def assert_no_sanitizer_report(self, shown=None):
        # In the sanitizer build, reports end up in the viewer's error output.
        error_output = (shown if shown is not None else self.viewer).error_output()
        for marker in ("ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer"):
            at = error_output.find(marker)
            if at >= 0:
                # The report from its first line on, without what the toolkit printed before it.
                start = error_output.rfind("\n", 0, at) + 1
                self.fail(f"a sanitizer report from the viewer:\n{error_output[start:start + 3000]}")

    # --- steps a user takes

    def start_viewer(self, *args, cwd=None, box=False):
        """For a test whose setUp started no viewer: the viewer started with these arguments (box:
        as Viewer takes it), ended when the test ends. A test may start several, one after the
        other; a failure reports on the one started last."""
        started = viewer.Viewer(BINARY, cwd=cwd, args=args, box=box)
        self.viewer = started
        self.addCleanup(self._end_viewer, started)
        self.addCleanup(self._keep_report)
        return started

    def open_dialog(self, keys=("alt+f", "o")):
        xinput.key(*keys)
        return self.wait_file_dialog("Open")

    def wait_file_dialog(self, title):
        """The viewer's file dialog of that title, once its name field has the keyboard."""
        dialog = wait_until(lambda: self.viewer.dialog(title), f"the dialog {title!r}")
        edit = wait_until(lambda: self.name_field(dialog), "the dialog's name field")
        wait_until(lambda: "focused" in a11y.states(edit), "the name field to have the focus")
        return dialog

    def name_field(self, dialog):
        for role in ("text", "entry"):
            found = find(dialog, role, depth=4)
            if found is not None and "editable" in a11y.states(found):
                return found
        return None

    def offered_name(self, dialog):
        field = self.name_field(dialog)
        return field.queryText().getText(0, -1)

    def confirm_name(self, path, box=False):
        """File > Open by its mnemonics, then type_and_confirm."""
        self.type_and_confirm(self.open_dialog(), path, box)

    def reopen(self, path, box=False):
        """File > Open, and the file at path opened again as a user does it: Enter alone when
        the dialog offers its name already (as it offers the name confirmed last, by itself in
        its folder), else the name typed as in confirm_name. What was opened is for the caller
        to check, by the status line."""
        dialog = self.open_dialog()
        if self.offered_name(dialog) in (path, os.path.basename(path)):
            self.confirm(dialog, box)
        else:
            self.type_and_confirm(dialog, path, box)

    def type_and_confirm(self, dialog, path, box=False, back_to=None):
        """In a file dialog (the open dialog, or another of the same kind): the name typed over
        whatever is offered, then confirm."""
        xinput.key("ctrl+a")
        xinput.type_text(path, delay_ms=5)
        # Once the dialog has loaded the folder that the typed path names, it may put the file it
        # found there in the field by its name alone, which names the same file: either will do,
        # and what Enter returns is checked by the status line afterwards.
        typed = (path, os.path.basename(path))
        wait_until(lambda: self.offered_name(dialog) in typed, "the typed name in the field")
        self.confirm(dialog, box, back_to)

    def confirm(self, dialog, box=False, back_to=None):
        """Enter in a file dialog, until it has closed; then, unless a box is expected, the
        keyboard back on back_to (by default the list)."""
        title = dialog.name
        xinput.key("Return")
        try:
            wait_until(lambda: not self.viewer.dialog(title), "the dialog to close", timeout=3)
        except Timeout:
            # The name completer, popping up over the field as it does for a user typing, may
            # take the Enter for its proposal (the name typed): the second one confirms.
            xinput.key("Return")
            wait_until(lambda: not self.viewer.dialog(title), f"the dialog {title!r} to close")
        if not box:
            back = back_to if back_to is not None else self.viewer.list
            wait_until(lambda: "focused" in a11y.states(back), "the keyboard back where it was")

    def load_sample(self):
        self.confirm_name(SAMPLE)

        def seen():
            return {"list": self.viewer.items(), "status line": self.viewer.status(),
                    "dialogs": [d.name for d in self.viewer.dialogs()]}

        wait_until(lambda: self.viewer.items() == SAMPLE_TABLES, "the sample's tables", seen=seen)
        wait_until(lambda: self.viewer.status() == SAMPLE, "the sample's path in the status line",
                   seen=seen)

    def wait_shown(self, table):
        """Waits until the grid shows the table's first row and the list has it chosen."""
        wait_until(lambda: self.viewer.chosen() == [table], f"{table} to be chosen")
        wait_until(lambda: self.viewer.status() != "Loading values, please wait...", "the table")

    def message_box_texts(self, wait=True):
        """The texts of the viewer's message or error box (captioned with the program's title),
        once it is shown; without wait, none when no box is shown now."""
        box = self.viewer.dialog(self.viewer.CAPTION)
        if box is None and wait:
            box = wait_until(lambda: self.viewer.dialog(self.viewer.CAPTION), "the message box")
        if box is None:
            return []
        return [c.name for c in a11y.children(box) if a11y.role(c) == "label" and c.name]

    # --- the grid, its context menu and the find bar

    def click_cell(self, row, column=1, button=1):
        """A click on a cell of the grid; columns are numbered as the accessibility bus numbers
        them, Key 0, Value 1 and, with a names list, Name 2, wherever each is shown."""
        cell = self.viewer.grid.queryTable().getAccessibleAt(row, column)
        x, y, width, height = a11y.extents(cell)
        xinput.click(x + width // 2, y + height // 2, button=button)

    def click_table(self, name, button=1):
        item = next(c for c in a11y.children(self.viewer.list) if c.name == name)
        x, y, width, height = a11y.extents(item)
        xinput.click(x + width // 2, y + height // 2, button=button)

    def context_menu(self, open_it, mnemonic):
        """The context menu that open_it opens (a right click), and its item of that mnemonic."""
        before = self.viewer.surfaces()
        open_it()
        menu = wait_until(lambda: self.viewer.surfaces() - before, "the context menu")
        xinput.key(mnemonic)
        # The menu's own surfaces, not any new one: an item may open a dialog at once, before
        # the menu is seen gone.
        wait_until(lambda: not (self.viewer.surfaces() & menu), "the context menu to close")

    def wait_at(self, table, row, text):
        """Waits until the table is chosen and its row is the grid's current one; that row's text
        is text."""
        wait_until(lambda: self.viewer.chosen() == [table], f"{table} chosen")
        wait_until(lambda: a11y.current_row(self.viewer) == row, f"row {row} current")
        self.assertEqual(self.viewer.cell(row, 1), text)

    def find_field(self):
        for role in ("text", "entry"):
            found = find(self.viewer.frame, role, "Find")
            if found is not None:
                return found
        return None

    def find_field_focused(self):
        field = self.find_field()
        return field is not None and "focused" in a11y.states(field)

    def find_bar_open(self):
        field = self.find_field()
        return field is not None and "showing" in a11y.states(field)

    def note_shown(self, text):
        label = find(self.viewer.frame, "label", text)
        return label is not None and "showing" in a11y.states(label)

    def open_find(self, query):
        """Ctrl+F, then the query typed over the field's text."""
        xinput.key("ctrl+f")
        wait_until(self.find_field_focused, "the find field to have the focus")
        xinput.key("ctrl+a")
        xinput.type_text(query, delay_ms=10)
        wait_until(lambda: self.find_field().queryText().getText(0, -1) == query, "the query typed")
