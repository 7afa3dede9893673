"""A file named on the command line, and files dropped on the window by another X client speaking
XDND, as a file manager does."""

import os
import unittest

import desktop_harness as h
from desktop_harness import key, wait_until, xdnd
from gxt_builder import ZERO_LEAD, make_gxt


class StartWithAFile(h.DesktopTestCase):
    def setUp(self):
        # Each test starts the viewer with its own arguments.
        pass

    def test_a_good_file_named_relative_to_the_working_folder(self):
        v = self.start_viewer("sample.gxt", cwd=os.path.dirname(h.SAMPLE))
        wait_until(lambda: v.items() == h.SAMPLE_TABLES, "the sample's tables")
        wait_until(lambda: v.status() == h.SAMPLE, "the sample's full path in the status line")
        self.assertEqual(v.chosen(), [])
        self.assertEqual(v.dialogs(), [])
        # The keyboard is on the list, and the dialog offers the file next time.
        key("Down")
        wait_until(lambda: v.chosen() == ["MAIN"], "MAIN chosen by Down")
        dialog = self.open_dialog()
        self.assertEqual(self.offered_name(dialog), "sample.gxt")
        self.assertEqual(h.find(dialog, "combo box").name, os.path.dirname(h.SAMPLE))
        key("Escape")
        wait_until(lambda: not v.dialog("Open"), "the dialog to close")
        self.assertEqual(v.error_output(), "")

    def test_a_bad_file_shows_its_message_over_the_window(self):
        path = h.write_file("short.gxt", b"x" * 11)
        v = self.start_viewer(path, box=True)
        self.assertIn("Bad GXT file", self.message_box_texts())
        # Over the window shown, which says what it is doing.
        self.assertEqual(v.status(), "Loading, please wait...")
        self.assertIn(v.window, v.windows())
        key("Return")
        wait_until(lambda: not v.dialog(h.Viewer.CAPTION), "the box to close")
        wait_until(lambda: v.status() == path, "the file's path in the status line")
        self.assertEqual(v.items(), [])
        wait_until(v.list_focused, "the list to have the focus")

    def test_a_name_that_is_no_file_is_reported_and_the_window_starts_plain(self):
        os.makedirs(os.path.join(h.TMP, "folder.gxt"), exist_ok=True)
        for name, why in (
            ("missing.gxt", "No such file or directory"),
            ("folder.gxt", "Is a directory"),
        ):
            with self.subTest(name=name):
                v = self.start_viewer(name, cwd=h.TMP)
                self.assertEqual(v.status(), "Ready")
                self.assertEqual(v.items(), [])
                self.assertEqual(v.dialogs(), [])
                self.assertEqual(v.error_output(), f"quorvel: {name}: {why}\n")
                # Nothing is remembered: the dialog offers no name.
                dialog = self.open_dialog()
                self.assertEqual(self.offered_name(dialog), "")
                key("Escape")
                wait_until(lambda: not v.dialog("Open"), "the dialog to close")
                self.assertEqual(v.status(), "Ready")
                v.close()


class DropAFile(h.DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.source = xdnd.DragSource()
        self.addCleanup(self.source.close)

    def drag(self, offers):
        """Drags the offers over the list and then over the grid, dropping them there."""
        inside = h.client_rect(self.viewer.window)
        points = [(inside.x + 60, inside.y + 100), (inside.x + 400, inside.y + 200)]
        return self.source.drag(self.viewer.window, points, offers)

    def test_one_local_file_dropped_opens_and_other_drags_are_refused(self):
        v = self.viewer
        other = h.write_file("other.gxt", make_gxt([(b"OTHER", [(1, b"x")])], ZERO_LEAD))
        refused = [
            ("two local files", xdnd.uri_list("file://" + h.SAMPLE, "file://" + other)),
            ("a remote file", xdnd.uri_list("https://www.quorvel.example/sample.gxt")),
            ("a local folder", xdnd.uri_list("file://" + os.path.dirname(h.SAMPLE))),
            ("plain text naming a file", xdnd.plain_text(h.SAMPLE)),
        ]
        for what, offers in refused:
            with self.subTest(drag=what):
                self.assertEqual(self.drag(offers), (False, False))
                self.assertEqual(v.status(), "Ready")
                self.assertEqual(v.items(), [])
                self.assertEqual(v.dialogs(), [])

        self.assertEqual(self.drag(xdnd.uri_list("file://" + h.SAMPLE)), (True, True))
        wait_until(lambda: v.items() == h.SAMPLE_TABLES, "the dropped file's tables")
        wait_until(lambda: v.status() == h.SAMPLE, "its path in the status line")
        # A second drop replaces it, as a second Open does.
        self.assertEqual(self.drag(xdnd.uri_list("file://" + other)), (True, True))
        wait_until(lambda: v.items() == ["OTHER"], "the second file's tables")
        self.assertEqual(v.status(), other)
        dialog = self.open_dialog()
        self.assertEqual(self.offered_name(dialog), os.path.basename(other))
        key("Escape")


if __name__ == "__main__":
    unittest.main(verbosity=2, warnings="ignore")
