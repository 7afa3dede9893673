"""Find and Copy on a real desktop: the find bar's keys and where they leave the keyboard, hits in
the table shown and in others, nothing found, Find all walked with the keys, a hit in a table
whose read ends with an error, and each Copy read back from the X server's clipboard."""

import os
import subprocess
import unittest

import desktop_harness as h
from desktop_harness import clipboard, key, set_clipboard, type_text, wait_until
from gxt_builder import ZERO_LEAD, make_file

LOADING_VALUES = "Loading values, please wait..."


def block(records, texts):
    """A table block in the tagged form with these key records over these texts."""
    return lambda b: b.key_block_tagged(records).text_area(texts)


def early_file():
    """Three tables; the second one's second text starts past the end of the file."""
    return make_file([(b"A", block([(0, 1)], [b"alpha"])),
                      (b"EARLY", block([(0, 0x10), (100000, 0x11)], [b"needle one"])),
                      (b"Z", block([(0, 2)], [b"zulu"]))], ZERO_LEAD)


class FindCopy(h.DesktopTestCase):
    # --- the tests

    def test_find_keys_hits_and_focus(self):
        v = self.viewer
        self.load_sample()
        # From the list, with nothing chosen: the first hit, in the first table.
        self.open_find("quorvel")
        key("Return")
        self.wait_at("MAIN", 0, "Welcome to Quorvel, a viewer for GXT text tables.")
        self.assertTrue(self.find_field_focused())
        # F3: in another table, chosen as a click chooses it.
        key("F3")
        self.wait_at("PRICES", 4, "Quorvel\u2122 costs nothing: 0,00 \u20ac")
        wait_until(lambda: v.status() == h.SAMPLE, "the file's path in the status line")
        # On past the end, round to the first table; Shift+F3 back round the start.
        key("F3")
        self.wait_at("MAIN", 0, "Welcome to Quorvel, a viewer for GXT text tables.")
        wait_until(lambda: self.note_shown("Went on from the top"), "the note on going round")
        key("shift+F3")
        self.wait_at("PRICES", 4, "Quorvel\u2122 costs nothing: 0,00 \u20ac")
        # A key's digits, in lower case, in the table shown.
        key("ctrl+a")
        type_text("7e5d0011", delay_ms=10)
        key("Return")
        self.wait_at("PRICES", 1, "Pastry: 1,80 \u20ac (\u00bc off after 6 pm)")

        # Escape: the bar closes and the list has the keyboard again.
        key("Escape")
        wait_until(lambda: not self.find_bar_open(), "the find bar to close")
        wait_until(v.list_focused, "the list to have the focus again")
        # With the bar closed F3 repeats the last search, and the list keeps the keyboard.
        key("F3")
        self.wait_at("PRICES", 1, "Pastry: 1,80 \u20ac (\u00bc off after 6 pm)")
        key("shift+F3")
        self.wait_at("PRICES", 1, "Pastry: 1,80 \u20ac (\u00bc off after 6 pm)")
        self.assertFalse(self.find_bar_open())
        self.assertTrue(v.list_focused())

        # From the grid: Escape gives the grid the keyboard back.
        self.click_cell(2)
        wait_until(lambda: "focused" in h.states(v.grid), "the grid to have the focus")
        self.open_find("no such text anywhere")
        key("Return")
        wait_until(lambda: self.note_shown("Not found"), "the field to say so")
        self.assertEqual(h.current_row(self.viewer), 2)
        self.assertEqual(v.chosen(), ["PRICES"])
        self.assertEqual(v.dialogs(), [])
        self.assertEqual(v.status(), h.SAMPLE)
        key("Escape")
        wait_until(lambda: not self.find_bar_open(), "the find bar to close")
        wait_until(lambda: "focused" in h.states(v.grid), "the grid to have the focus again")

    def test_find_all_walked_with_the_keys(self):
        v = self.viewer
        self.load_sample()
        self.open_find("QUORVEL")
        key("alt+Return")
        hits = wait_until(lambda: h.find(v.frame, "table", "Hits", depth=8), "the list of hits")
        wait_until(lambda: self.note_shown("2 hits"), "the number of hits")
        table = hits.queryTable()
        listed = [tuple(table.getAccessibleAt(r, c).name for c in range(3))
                  for r in range(table.nRows)]
        self.assertEqual(listed, [
            ("MAIN", "00000001", "Welcome to Quorvel, a viewer for GXT text tables."),
            ("PRICES", "7E5D0014", "Quorvel\u2122 costs nothing: 0,00 \u20ac"),
        ])
        wait_until(lambda: "focused" in h.states(hits), "the hits to have the keyboard")
        self.assertEqual(v.chosen(), [])
        key("Down", "Return")
        self.wait_at("PRICES", 4, "Quorvel\u2122 costs nothing: 0,00 \u20ac")
        key("Up", "Return")
        self.wait_at("MAIN", 0, "Welcome to Quorvel, a viewer for GXT text tables.")
        key("Escape")
        wait_until(lambda: not self.find_bar_open(), "the find bar to close")
        wait_until(v.list_focused, "the list to have the focus again")

    def test_a_hit_in_a_table_whose_read_ends_with_an_error(self):
        v = self.viewer
        path = h.write_file("early.gxt", early_file())
        self.confirm_name(path)
        wait_until(lambda: v.items() == ["A", "EARLY", "Z"], "the file's tables")
        self.open_find("NEEDLE")
        key("Return")
        # The table is chosen as a click chooses it: its error box, then the rows read before.
        box = wait_until(lambda: v.dialog(h.Viewer.CAPTION), "the error box")
        self.assertIsNotNone(h.find(box, "label", "Range check error."))
        key("Return")
        wait_until(lambda: not v.dialogs(), "the error box to close")
        self.wait_at("EARLY", 0, "needle one")
        self.assertEqual(v.status(), LOADING_VALUES)
        wait_until(self.find_field_focused, "the find field to have the keyboard again")

    def test_copy_by_keys_and_context_menus(self):
        v = self.viewer
        self.load_sample()
        self.click_table("PRICES")
        self.wait_shown("PRICES")
        self.click_cell(1)
        wait_until(lambda: h.current_row(self.viewer) == 1, "row 1 current")
        text = "Pastry: 1,80 \u20ac (\u00bc off after 6 pm)"
        dump = subprocess.run([os.path.join(os.path.dirname(h.BINARY), "quorvel-dump"),
                               h.SAMPLE, "2"], capture_output=True, check=True).stdout.decode()
        self.assertTrue(dump.startswith("7E5D0010\tCoffee: 2,50 \u20ac\n"))
        # What each copies: its keys in the grid, and the mnemonic of its context-menu item.
        cases = [
            ("ctrl+c", "t", text),
            ("ctrl+k", "k", "7E5D0011"),
            ("ctrl+shift+c", "r", "7E5D0011\t" + text),
            ("ctrl+shift+t", "a", dump),
        ]
        for keys, mnemonic, copied in cases:
            with self.subTest(keys):
                set_clipboard("marker")
                key(keys)
                wait_until(lambda: clipboard() == copied, f"{keys} to copy")
                set_clipboard("marker")
                self.context_menu(lambda: self.click_cell(1, button=3), mnemonic)
                wait_until(lambda: clipboard() == copied, f"the menu's item {mnemonic} to copy")
        self.assertEqual(h.current_row(self.viewer), 1)
        # Find... from the grid's menu.
        self.context_menu(lambda: self.click_cell(1, button=3), "f")
        wait_until(self.find_field_focused, "the find field to have the focus")
        key("Escape")
        wait_until(lambda: "focused" in h.states(v.grid), "the grid to have the focus again")

        # The list: Ctrl+C and its menu's Copy name.
        self.click_table("PRICES")
        wait_until(v.list_focused, "the list to have the focus")
        set_clipboard("marker")
        key("ctrl+c")
        wait_until(lambda: clipboard() == "PRICES", "Ctrl+C in the list to copy the name")
        set_clipboard("marker")
        self.context_menu(lambda: self.click_table("PRICES", button=3), "n")
        wait_until(lambda: clipboard() == "PRICES", "Copy name to copy it")
        self.assertEqual(v.chosen(), ["PRICES"])


if __name__ == "__main__":
    unittest.main(verbosity=2, warnings="ignore")
