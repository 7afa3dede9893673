"""Key names on a real desktop: the grid's column Name from a list named at start or loaded with
Key names... from the grid's context menu, where it is shown, Find finding names, Copy name read
back from the clipboard, and bad lists reported in a message box while the viewer goes on."""

import os
import unittest
import zlib

import desktop_harness as h
from desktop_harness import clipboard, key, set_clipboard, wait_until
from gxt_builder import ZERO_LEAD, make_gxt


def key_of(name):
    """An entry's key made from its name: the CRC-32 of the name in upper case, not inverted."""
    return zlib.crc32(name.upper().encode("ascii")) ^ 0xFFFFFFFF


# Two names of one key, found by trying random names.
TWINS = ("TWIN_ECYLWTXZ", "TWIN_EPDNNDZU")

# MAIN's rows: (key, text), and each row's name as the list below writes it.
MAIN_ROWS = [
    (0x00000001, b"No name here"),
    (key_of("HELLO"), b"Hi"),
    (key_of(TWINS[0]), b"Two names"),
    (key_of("hello_1"), b"Again"),
    (key_of("Shop_Opening_Hours"), b"Nine to five"),
]
MAIN_NAMES = ["", "HELLO", " / ".join(TWINS), "hello_1", "Shop_Opening_Hours"]
NAMES_LIST = (
    "# the greetings\n"
    "HELLO\n"
    "hello_1 = the second one\n"
    "\n"
    f"{TWINS[0]}\n"
    f"{TWINS[1]}\n"
    "Shop_Opening_Hours\n"
    "SHOP_CLOSED\n"
)


def gxt_file():
    return h.write_file("named.gxt", make_gxt([
        (b"MAIN", MAIN_ROWS),
        (b"SHOP", [(key_of("SHOP_CLOSED"), b"Closed")]),
    ], ZERO_LEAD))


def names_file(name="names.txt", text=NAMES_LIST):
    return h.write_file(name, text.encode())


class KeyNames(h.DesktopTestCase):
    def setUp(self):
        # Each test starts the viewer with its own arguments.
        pass

    # --- what the grid shows

    def columns(self):
        """The grid's column headers from left to right, as they are shown on the screen."""
        table = self.viewer.grid.queryTable()
        headers = [table.getColumnHeader(c) for c in range(table.nColumns)]
        return [header.name for header in sorted(headers, key=lambda header: h.extents(header)[0])]

    def column(self, column):
        return [self.viewer.cell(row, column) for row in range(self.viewer.row_count())]

    def show_main(self):
        wait_until(lambda: self.viewer.items() == ["MAIN", "SHOP"], "the file's tables")
        key("Down")
        self.wait_shown("MAIN")
        wait_until(lambda: self.viewer.row_count() == len(MAIN_ROWS), "MAIN's rows")

    def assert_names_shown(self):
        wait_until(lambda: self.columns() == ["Key", "Name", "Value"], "the column Name",
                   seen=self.columns)
        self.assertEqual(self.column(0), [f"{k:08X}" for k, _ in MAIN_ROWS])
        self.assertEqual(self.column(1), [text.decode() for _, text in MAIN_ROWS])
        self.assertEqual(self.column(2), MAIN_NAMES)

    def assert_no_names(self):
        self.assertEqual(self.columns(), ["Key", "Value"])
        self.assertEqual(self.column(1), [text.decode() for _, text in MAIN_ROWS])

    def grid_focused(self):
        return "focused" in h.states(self.viewer.grid)

    def find(self, query, row):
        """Enter in the find bar with the query finds MAIN's row."""
        self.open_find(query)
        key("Return")
        self.wait_at("MAIN", row, MAIN_ROWS[row][1].decode())

    def close_find(self):
        key("Escape")
        wait_until(lambda: not self.find_bar_open(), "the find bar to close")
        wait_until(self.grid_focused, "the grid to have the keyboard again")

    def make_current(self, row):
        self.click_cell(row)
        wait_until(lambda: h.current_row(self.viewer) == row, f"row {row} current")
        wait_until(self.grid_focused, "the grid to have the keyboard")

    def copy_name(self, row, copied):
        """Copy name from the grid's context menu, opened on the row, copies that."""
        set_clipboard("marker")
        self.context_menu(lambda: self.click_cell(row, button=3), "m")
        wait_until(lambda: clipboard() == copied, f"Copy name to copy {copied!r}",
                   seen=clipboard)

    def key_names(self, path, box=False):
        """Key names... from the grid's context menu, the list named in its dialog."""
        self.context_menu(lambda: self.click_cell(h.current_row(self.viewer), button=3), "n")
        dialog = self.wait_file_dialog("Key names")
        self.type_and_confirm(dialog, path, box=box, back_to=self.viewer.grid)

    # --- the tests

    def test_a_list_named_at_start(self):
        self.start_viewer("--names", names_file(), gxt_file())
        self.show_main()
        self.assert_names_shown()
        # From the grid: a part of a listed name, in another case, and a name that is a key's.
        self.make_current(0)
        self.find("ning_h", 4)
        self.find("hello_1", 3)
        self.close_find()
        # Copy name: a name as the list writes it, and a key's two names.
        self.make_current(4)
        self.copy_name(4, "Shop_Opening_Hours")
        self.make_current(2)
        self.copy_name(2, " / ".join(TWINS))
        # Another table shown gets its names too.
        self.click_table("SHOP")
        self.wait_shown("SHOP")
        wait_until(lambda: self.viewer.cell(0, 2) == "SHOP_CLOSED", "SHOP's name")
        self.assertEqual(self.columns(), ["Key", "Name", "Value"])
        self.assertEqual(self.viewer.error_output(), "")

    def test_without_a_list_then_one_from_the_grids_menu(self):
        self.assertEqual(key_of(TWINS[0]), key_of(TWINS[1]))
        self.start_viewer(gxt_file())
        self.show_main()
        self.assert_no_names()
        # A name finds its key without a list; a part of a name finds nothing.
        self.make_current(0)
        self.find("hello_1", 3)
        self.open_find("ning_h")
        key("Return")
        wait_until(lambda: self.note_shown("Not found"), "the find bar to say so")
        self.assertEqual(h.current_row(self.viewer), 3)
        self.close_find()
        # The menu has no Copy name: its key does nothing, and the menu, still open, takes the
        # next key, Copy key's.
        set_clipboard("marker")
        before = self.viewer.surfaces()
        self.click_cell(3, button=3)
        menu = wait_until(lambda: self.viewer.surfaces() - before, "the context menu")
        key("m", "k")
        wait_until(lambda: clipboard() == "111859D1", "Copy key to copy the key", seen=clipboard)
        wait_until(lambda: not (self.viewer.surfaces() & menu), "the context menu to close")

        # Key names... loads the list: the column comes, the same row stays current.
        self.key_names(names_file())
        self.assert_names_shown()
        self.assertEqual(h.current_row(self.viewer), 3)
        self.copy_name(3, "hello_1")
        self.make_current(0)
        self.find("ning_h", 4)
        self.close_find()
        self.assertEqual(self.viewer.error_output(), "")

    def test_bad_lists_named_at_start(self):
        missing = os.path.join(h.TMP, "missing.txt")
        folder = os.path.join(h.TMP, "lists")
        os.makedirs(folder, exist_ok=True)
        cases = [
            (missing, f"{missing}: File not found"),
            (folder, f"{folder}: a folder, not a names list"),
        ]
        for bad, text in cases:
            with self.subTest(text):
                # Before a good list and the file: the box over the window, then both loaded.
                v = self.start_viewer("--names", bad, "--names", names_file(), gxt_file(),
                                      box=True)
                wait_until(lambda: text in self.message_box_texts(), "the box's text",
                           seen=self.message_box_texts)
                key("Return")
                wait_until(lambda: not v.dialogs(), "the box to close")
                wait_until(v.list_focused, "the list to have the keyboard")
                self.show_main()
                self.assert_names_shown()
                v.close()

    def test_bad_lists_chosen_in_the_dialog(self):
        gxt = gxt_file()
        self.start_viewer(gxt)
        self.show_main()
        self.make_current(1)
        bad = [
            ("binary.txt", b"HELLO\nWORLD\nPNG\x00\x1a\n", "3: a zero byte: not a text file"),
            ("latin1.txt", b"HELLO\nCAF\xc9\n", "2: not UTF-8 text"),
            ("long.txt", b"HELLO\n\n" + b"N" * 256 + b"\n", "3: a name of more than 255 bytes"),
        ]
        for name, data, problem in bad:
            with self.subTest(name):
                path = h.write_file(name, data)
                self.key_names(path, box=True)
                wait_until(lambda: f"{path}:{problem}" in self.message_box_texts(wait=False),
                           "the box's text", seen=self.message_box_texts)
                key("Return")
                wait_until(lambda: not self.viewer.dialogs(), "the box to close")
                # The grid as it was, with the keyboard.
                wait_until(self.grid_focused, "the grid to have the keyboard again")
                self.assert_no_names()
                self.assertEqual(h.current_row(self.viewer), 1)
                self.assertEqual(self.viewer.status(), gxt)
        # A good list afterwards: nothing of the bad ones was kept.
        self.key_names(names_file())
        self.assert_names_shown()

if __name__ == "__main__":
    unittest.main(verbosity=2, warnings="ignore")
