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

    def _end_viewer(self):
        if self.viewer.running():
            self.viewer.close()
        self.assert_no_sanitizer_report()

    def assert_no_sanitizer_report(self):
        # In the sanitizer build, reports end up in the viewer's error output.
        error_output = self.viewer.error_output()
        for marker in ("ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer"):
            at = error_output.find(marker)
            if at >= 0:
                # The report from its first line on, without what the toolkit printed before it.
                start = error_output.rfind("\n", 0, at) + 1
                self.fail(f"a sanitizer report from the viewer:\n{error_output[start:start + 3000]}")

    # --- steps a user takes

    def open_dialog(self, keys=("alt+f", "o")):
        xinput.key(*keys)
        dialog = wait_until(lambda: self.viewer.dialog("Open"), "the open dialog")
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

    def type_and_confirm(self, dialog, path, box=False):
        """In the open dialog: the name typed over whatever is offered, Enter; then, unless a
        box is expected, the keyboard back on the list."""
        xinput.key("ctrl+a")
        xinput.type_text(path, delay_ms=5)
        # Once the dialog has loaded the folder that the typed path names, it may put the file it
        # found there in the field by its name alone, which names the same file: either will do,
        # and what Enter returns is checked by the status line afterwards.
        typed = (path, os.path.basename(path))
        wait_until(lambda: self.offered_name(dialog) in typed, "the typed name in the field")
        xinput.key("Return")
        try:
            wait_until(lambda: not self.viewer.dialog("Open"), "the dialog to close", timeout=3)
        except Timeout:
            # The name completer, popping up over the field as it does for a user typing, may
            # take the Enter for its proposal (the name typed): the second one confirms.
            xinput.key("Return")
            wait_until(lambda: not self.viewer.dialog("Open"), "the open dialog to close")
        if not box:
            wait_until(lambda: self.viewer.list_focused(), "the list to have the focus again")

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
