"""Menus chosen by mnemonic, by walking with the arrow keys and by mouse, where the keyboard goes
afterwards, and the open dialog."""

import os
import unittest

import desktop_harness as h
from desktop_harness import key, wait_until


class Menus(h.DesktopTestCase):
    def menu_item(self, *path):
        item = self.viewer.menu_bar
        for name in path:
            item = wait_until(lambda: h.find(item, "menu item", name, depth=2), f"menu item {name}")
        return item

    def click_menu(self, *path):
        for i in range(len(path)):
            item = self.menu_item(*path[: i + 1])
            wait_until(lambda: "showing" in h.states(item), f"{path[i]} to be showing")
            h.click_on(item)

    def assert_keyboard_back_on_the_list(self):
        wait_until(self.viewer.list_focused, "the list to have the keyboard focus")
        # The keys reach it: Down chooses the first table, Backspace's empty prefix too.
        key("Down")
        wait_until(lambda: self.viewer.chosen() == ["MAIN"], "MAIN chosen by Down")

    ABOUT = [
        ("Alt+A", lambda self: key("alt+a")),
        ("Alt+F, Right, Enter", lambda self: key("alt+f", "Right", "Return")),
        ("Alt tapped, A, Enter", lambda self: key("alt", "a", "Return")),
        ("Alt tapped, Right, Enter", lambda self: key("alt", "Right", "Return")),
        ("mouse", lambda self: self.click_menu("About")),
    ]

    def test_the_keyboard_returns_after_about_chosen_from_the_menu(self):
        for name, choose in self.ABOUT:
            with self.subTest(way=name):
                self.load_sample()
                choose(self)
                self.viewer.wait_window("About")
                key("Return")
                wait_until(lambda: not self.viewer.window_named("About"), "the about box to close")
                self.assert_keyboard_back_on_the_list()
                # ... and still after a later File > Open, cancelled: the file is read again.
                self.open_dialog()
                key("Escape")
                wait_until(lambda: self.viewer.chosen() == [], "the file read again")
                self.assert_keyboard_back_on_the_list()

    OPEN = [
        ("Alt+F, O", lambda self: key("alt+f", "o")),
        ("Alt+F, Enter", lambda self: key("alt+f", "Return")),
        ("Alt tapped, Enter, Enter", lambda self: key("alt", "Return", "Return")),
        ("Alt tapped, Down, Enter", lambda self: key("alt", "Down", "Return")),
        ("mouse", lambda self: self.click_menu("Fille", "Open")),
    ]

    def test_file_open_from_the_menu(self):
        for name, choose in self.OPEN:
            with self.subTest(way=name):
                choose(self)
                dialog = wait_until(lambda: self.viewer.dialog("Open"), "the open dialog")
                field = wait_until(lambda: self.name_field(dialog), "its name field")
                wait_until(lambda: "focused" in h.states(field), "the name field focused")
                self.type_and_confirm(dialog, h.SAMPLE)
                wait_until(lambda: self.viewer.items() == h.SAMPLE_TABLES, "the sample's tables")
                self.assert_keyboard_back_on_the_list()

    def test_mnemonics_and_captions(self):
        self.assertEqual([c.name for c in h.children(self.viewer.menu_bar)], ["Fille", "About"])
        key("alt+f")
        popup = wait_until(lambda: h.find(self.viewer.menu_bar, "popup menu", depth=2), "popup")
        wait_until(lambda: "showing" in h.states(popup), "the Fille menu")
        self.assertEqual(
            [(h.role(c), c.name) for c in h.children(popup)],
            [("menu item", "Open"), ("separator", ""), ("menu item", "Exit")],
        )
        key("Escape", "Escape")
        wait_until(lambda: "showing" not in h.states(popup), "the menu to close")
        self.assert_keyboard_back_on_the_list_without_file()

    def assert_keyboard_back_on_the_list_without_file(self):
        wait_until(self.viewer.list_focused, "the list to have the keyboard focus")


class OpenDialog(h.DesktopTestCase):
    def test_typed_name_loads_the_file(self):
        self.load_sample()
        self.assertEqual(self.viewer.chosen(), [])
        self.assertEqual(self.viewer.rows(), [("", "")])

    def test_the_path_confirmed_last_is_offered_next_time(self):
        self.load_sample()
        dialog = self.open_dialog()
        self.assertEqual(self.offered_name(dialog), "sample.gxt")
        look_in = h.find(dialog, "combo box")
        self.assertEqual(look_in.name, os.path.dirname(h.SAMPLE))
        key("Return")
        wait_until(lambda: not self.viewer.dialog("Open"), "the dialog to close")
        wait_until(lambda: self.viewer.items() == h.SAMPLE_TABLES, "the sample again")
        self.assertEqual(self.viewer.status(), h.SAMPLE)

    def test_a_name_in_a_missing_folder_is_offered_and_returned_as_confirmed(self):
        self.load_sample()
        missing = os.path.join(h.TMP, "nodir", "x.gxt")
        self.confirm_name(missing)
        # Nothing is read: the list, the status line stay.
        self.assertEqual(self.viewer.items(), h.SAMPLE_TABLES)
        self.assertEqual(self.viewer.status(), h.SAMPLE)
        dialog = self.open_dialog()
        self.assertEqual(self.offered_name(dialog), missing)
        key("Return")
        wait_until(lambda: not self.viewer.dialog("Open"), "the dialog to close")
        wait_until(self.viewer.list_focused, "the list focused")
        # The name confirmed is the file's name now: a table choice ends with it.
        key("Down")
        wait_until(lambda: self.viewer.chosen() == ["MAIN"], "MAIN chosen")
        wait_until(lambda: self.viewer.status() == missing, "the confirmed name in the status line")

    def test_cancel_reads_the_file_again(self):
        self.load_sample()
        key("Down")
        wait_until(lambda: self.viewer.chosen() == ["MAIN"], "MAIN chosen")
        first = self.viewer.rows()
        self.open_dialog()
        key("Escape")
        wait_until(lambda: self.viewer.chosen() == [], "the file read again, nothing chosen")
        self.assertEqual(self.viewer.items(), h.SAMPLE_TABLES)
        self.assertEqual(self.viewer.status(), h.SAMPLE)
        # Open leaves the grid alone.
        self.assertEqual(self.viewer.rows(), first)

    def test_cancel_with_nothing_loaded_changes_nothing(self):
        self.open_dialog()
        key("Escape")
        wait_until(lambda: not self.viewer.dialog("Open"), "the dialog to close")
        wait_until(self.viewer.list_focused, "the list focused")
        self.assertEqual(self.viewer.status(), "Ready")
        self.assertEqual(self.viewer.items(), [])


if __name__ == "__main__":
    unittest.main(verbosity=2, warnings="ignore")
