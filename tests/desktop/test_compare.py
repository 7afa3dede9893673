"""Compare on a real desktop: a file opened at start with --compare OTHER, the panel's rows read
over AT-SPI, and Down and Enter in them going to a row of another table."""

import unittest

import desktop_harness as h
from desktop_harness import key, wait_until
from gxt_builder import ZERO_LEAD, make_gxt


class CompareAtStart(h.DesktopTestCase):
    def setUp(self):
        # The viewer is started with the files' names.
        pass

    def start(self, *args):
        # The keyboard goes to the comparison's rows, not to the list, as the start's usual wait
        # expects: that wait is left out (box=True) and the window awaited here.
        self.viewer = h.Viewer(h.BINARY, args=args, box=True)
        self.viewer.wait_active(self.viewer.window, "the main window to be active")
        self.addCleanup(self._end_viewer)
        return self.viewer

    def test_the_panel_lists_the_rows_and_enter_goes_to_one(self):
        mine = h.write_file("mine.gxt", make_gxt([
            (b"MAIN", [(1, b"Hello"), (2, b"Bye")]),
            (b"SHOP", [(3, b"Shop"), (4, b"Open")]),
        ], ZERO_LEAD))
        theirs = h.write_file("theirs.gxt", make_gxt([
            (b"MAIN", [(1, b"Hello"), (2, b"Good bye")]),
            (b"SHOP", [(3, b"Shop"), (4, b"Closed")]),
        ], ZERO_LEAD))
        v = self.start(mine, "--compare", theirs)
        wait_until(lambda: v.items() == ["MAIN", "SHOP"], "the file's tables")
        rows = wait_until(lambda: h.find(v.frame, "table", "Differences", depth=8),
                          "the comparison's rows")
        self.assertIsNotNone(h.find(v.frame, "check box", "Changed", depth=8))
        table = rows.queryTable()
        wait_until(lambda: table.nRows == 2, "two rows listed")
        listed = [tuple(table.getAccessibleAt(r, c).name for c in range(5))
                  for r in range(table.nRows)]
        self.assertEqual(listed, [
            ("Changed", "MAIN", "00000002", "Bye", "Good bye"),
            ("Changed", "SHOP", "00000004", "Open", "Closed"),
        ])
        # The list's items keep their names while marked.
        self.assertEqual(v.items(), ["MAIN", "SHOP"])
        wait_until(lambda: "focused" in h.states(rows), "the rows to have the keyboard")
        key("Down", "Return")
        wait_until(lambda: v.chosen() == ["SHOP"], "SHOP chosen")
        wait_until(lambda: h.current_row(self.viewer) == 1, "row 1 current")
        self.assertEqual(v.cell(1, 1), "Open")
        self.assertEqual(v.error_output(), "")


    def test_the_other_file_shows_through_the_code_page_given_for_it(self):
        # Byte C6 is \u00c6 in Windows-1252, this file's, and \u0416 in code page 1251.
        mine = h.write_file("original.gxt", make_gxt([(b"MAIN", [(1, b"\xc6sop")])], ZERO_LEAD))
        theirs = h.write_file("translation.gxt",
                              make_gxt([(b"MAIN", [(1, b"\xc6\xe8\xe2")])], ZERO_LEAD))
        v = self.start(mine, "--compare", theirs, "--other-code-page", "1251")
        rows = wait_until(lambda: h.find(v.frame, "table", "Differences", depth=8),
                          "the comparison's rows")
        table = rows.queryTable()
        wait_until(lambda: table.nRows == 1, "one row listed")
        self.assertEqual([table.getAccessibleAt(0, c).name for c in (3, 4)],
                         ["\u00c6sop", "\u0416\u0438\u0432"])
        self.assertEqual(v.error_output(), "")

if __name__ == "__main__":
    unittest.main()
