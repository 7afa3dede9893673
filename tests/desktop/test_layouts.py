"""A file of the named layout on a real desktop: the grid's row read as a screen reader reads it
(the key is the entry's name, the 16-bit text its characters), and the status line's layout part
beside the file's path, found by its accessible name."""

import unittest

import desktop_harness as h
from desktop_harness import key, wait_until
from gxt_builder import make_named_gxt

ROWS = [(b"T\xc9ST", "plain"), (b"ODD_1", "\u00e9\U0001F600 \u0416")]


class NamedLayout(h.DesktopTestCase):
    def setUp(self):
        # The viewer starts with the file named.
        pass

    def layout_part(self, v):
        part = h.find(v.status_bar, "label", "Layout")
        return part.description if part is not None else None

    def test_a_named_file_shows_its_names_texts_and_layout(self):
        path = h.write_file("named-layout.gxt", make_named_gxt([(b"MAIN", ROWS)]))
        v = self.start_viewer(path)
        wait_until(lambda: v.status() == path, "the file's path in the status line")
        wait_until(lambda: self.layout_part(v) == "named \u00b7 16-bit texts", "the layout part",
                   seen=lambda: self.layout_part(v))
        key("Down")
        self.wait_shown("MAIN")
        wait_until(lambda: v.row_count() == 2, "MAIN's rows")
        self.assertEqual(v.rows(), [("T\u00c9ST", "plain"), ("ODD_1", "\u00e9\U0001F600 \u0416")])
        # The status texts stay the first label's.
        self.assertEqual(v.status(), path)
        self.assertEqual(v.error_output(), "")


if __name__ == "__main__":
    unittest.main(verbosity=2, warnings="ignore")
