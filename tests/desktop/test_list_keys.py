"""The table list's navigation keys on a real desktop, before and after the keyboard focus has
left the list and come back."""

import os
import unittest

import desktop_harness as h
from desktop_harness import key, wait_until
from gxt_builder import ZERO_LEAD, make_gxt

FIRST_ROW = {
    "MAIN": ("00000001", "Welcome to Quorvel, a viewer for GXT text tables."),
    "PHRASES": ("1F3A0001", "Café crème, s’il vous plaît."),
    "PRICES": ("7E5D0010", "Coffee: 2,50 €"),
    "GLOSSARY": ("A0000001", "Key: a 32-bit value, shown as eight upper-case hex digits."),
}

# Key, the table it chooses with nothing chosen, the table it chooses from PRICES (the third of
# four, all of them in view).
KEYS = [
    ("Down", "MAIN", "GLOSSARY"),
    ("Up", "MAIN", "PHRASES"),
    ("Home", "MAIN", "MAIN"),
    ("End", "MAIN", "GLOSSARY"),
    ("Next", "MAIN", "GLOSSARY"),
    ("Prior", "MAIN", "MAIN"),
]


class ListKeys(h.DesktopTestCase):
    def reload(self, path=h.SAMPLE):
        """The file loaded afresh through the open dialog (its name typed, or confirmed as the
        dialog offers it when it was the last one opened): its tables listed, nothing chosen."""
        self.reopen(path)
        wait_until(lambda: self.viewer.status() == path, "the file's path in the status line")
        self.file_name = path
        wait_until(lambda: self.viewer.chosen() == [], "nothing chosen")

    def assert_shows(self, table):
        wait_until(lambda: self.viewer.chosen() == [table], f"{table} chosen")
        if self.read_fails:
            # The short file's bytes are loaded now: the table's block is past their end.
            box = wait_until(lambda: self.viewer.dialog(h.Viewer.CAPTION), "the message box")
            self.assertIsNotNone(h.find(box, "label", "Bad offset, file is too short!"))
            key("Return")
            wait_until(lambda: not self.viewer.dialogs(), "the message box to close")
            wait_until(self.viewer.list_focused, "the list to have the focus again")
            return
        wait_until(lambda: self.viewer.row_count() > 0 and self.viewer.cell(0, 0) == FIRST_ROW[table][0],
                   f"{table}'s rows in the grid")
        self.assertEqual(self.viewer.cell(0, 1), FIRST_ROW[table][1])
        wait_until(lambda: self.viewer.status() == self.file_name, "the file name in the status line")

    # --- ways for the keyboard focus to leave the list and come back

    def other_window(self):
        other = h.OtherWindow()
        wait_until(lambda: not self.viewer.list_focused(), "the list to lose the focus")
        # Back to the viewer, as through the task bar, then the other program ends.
        h.run(["xdotool", "windowactivate", str(self.viewer.window)])
        self.viewer.wait_active(self.viewer.window, "the viewer to be active again")
        other.close()

    def about_box(self):
        key("alt+a")
        self.viewer.wait_window("About")
        key("Return")
        wait_until(lambda: not self.viewer.window_named("About"), "the about box to close")

    def missing_name(self):
        # Nothing is read, but the next table choice ends with that name in the status line.
        self.file_name = os.path.join(h.TMP, "does-not-exist.gxt")
        self.confirm_name(self.file_name)

    def message_box(self):
        self.confirm_name(h.write_file("short.gxt", b"x" * 11), box=True)
        box = wait_until(lambda: self.viewer.dialog(h.Viewer.CAPTION), "the message box")
        self.assertIsNotNone(h.find(box, "label", "Bad GXT file"))
        key("Return")
        wait_until(lambda: not self.viewer.dialogs(), "the message box to close")

    def tab_to_grid_and_back(self):
        key("Tab")
        wait_until(lambda: "focused" in h.states(self.viewer.grid), "the grid to have the focus")
        key("shift+Tab")

    FOCUS_CHANGES = {
        "nothing": lambda self: None,
        "another program's window": other_window,
        "the about box": about_box,
        "a name that does not exist": missing_name,
        "a message box": message_box,
        "Tab to the grid and back": tab_to_grid_and_back,
    }

    read_fails = False

    def check_keys_after(self, change, read_fails=False):
        for name, from_nothing, from_prices in KEYS:
            with self.subTest(key=name, start="nothing chosen"):
                self.read_fails = False
                self.reload()
                change(self)
                self.read_fails = read_fails
                wait_until(self.viewer.list_focused, "the list to have the focus")
                self.assertEqual(self.viewer.chosen(), [])
                key(name)
                self.assert_shows(from_nothing)
            with self.subTest(key=name, start="PRICES chosen"):
                h.click_on(next(c for c in h.children(self.viewer.list) if c.name == "PRICES"))
                self.assert_shows("PRICES")
                change(self)
                wait_until(self.viewer.list_focused, "the list to have the focus")
                self.assertEqual(self.viewer.chosen(), ["PRICES"])
                key(name)
                self.assert_shows(from_prices)

    def test_keys_right_after_a_load(self):
        self.check_keys_after(self.FOCUS_CHANGES["nothing"])

    def test_keys_after_another_programs_window(self):
        self.check_keys_after(self.FOCUS_CHANGES["another program's window"])

    def test_keys_after_the_about_box(self):
        self.check_keys_after(self.FOCUS_CHANGES["the about box"])

    def test_keys_after_a_name_that_does_not_exist(self):
        self.check_keys_after(self.FOCUS_CHANGES["a name that does not exist"])

    def test_keys_after_a_message_box(self):
        # The box is for an 11-byte file, which is then the loaded one: the list keeps its
        # tables, and choosing one of them ends with a message.
        self.check_keys_after(self.FOCUS_CHANGES["a message box"], read_fails=True)

    def test_keys_after_tab_to_the_grid_and_back(self):
        self.check_keys_after(self.FOCUS_CHANGES["Tab to the grid and back"])

    def test_one_table_after_a_focus_change(self):
        # With one table, Down chose nothing once the focus had been away.
        path = h.write_file("one.gxt", make_gxt([(b"ONLY", [(0xABCDEF01, b"the one entry")])], ZERO_LEAD))
        for change_name, change in self.FOCUS_CHANGES.items():
            if change_name in ("a name that does not exist", "a message box"):
                continue  # they load another file
            with self.subTest(change=change_name):
                self.reload(path)
                change(self)
                wait_until(self.viewer.list_focused, "the list to have the focus")
                key("Down")
                wait_until(lambda: self.viewer.chosen() == ["ONLY"], "ONLY chosen")
                wait_until(lambda: self.viewer.cell(0, 1) == "the one entry", "its row")


if __name__ == "__main__":
    unittest.main(verbosity=2, warnings="ignore")
