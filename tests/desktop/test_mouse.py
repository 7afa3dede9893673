"""The mouse on the table list and the grid, and the list's type-ahead with the real clock."""

import time
import unittest

import desktop_harness as h
from desktop_harness import key, type_text, wait_until

KEY_WIDTH = 73


class Mouse(h.DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.load_sample()

    def item(self, name):
        return next(c for c in h.children(self.viewer.list) if c.name == name)

    def headers(self):
        return [c for c in h.children(self.viewer.grid) if h.role(c) == "table column header"]

    def shown(self, table, first_key):
        wait_until(lambda: self.viewer.chosen() == [table], f"{table} chosen")
        wait_until(lambda: self.viewer.cell(0, 0) == first_key, f"{table}'s rows")
        wait_until(lambda: self.viewer.status() == h.SAMPLE, "the path in the status line")

    def test_click_chooses_and_clicking_the_chosen_item_changes_nothing(self):
        h.click_on(self.item("PRICES"))
        self.shown("PRICES", "7E5D0010")
        rows = self.viewer.rows()
        h.click_on(self.item("PRICES"))
        h.click_on(self.item("PRICES"), repeat=2)
        self.assertEqual(self.viewer.chosen(), ["PRICES"])
        self.assertEqual(self.viewer.rows(), rows)
        h.click_on(self.item("MAIN"))
        self.shown("MAIN", "00000001")
        # Beside the items: the choice stays.
        x, y, width, height = h.extents(self.viewer.list)
        h.click(x + width // 2, y + height - 20)
        self.assertEqual(self.viewer.chosen(), ["MAIN"])

    def test_double_click_and_typing_in_a_cell_change_nothing(self):
        h.click_on(self.item("PHRASES"))
        self.shown("PHRASES", "1F3A0001")
        rows = self.viewer.rows()
        cell = self.viewer.grid.queryTable().getAccessibleAt(1, 1)
        h.click_on(cell, repeat=2)
        type_text("changed")
        key("Return", "Delete", "F2")
        # No editor has come up and no row has changed; the list kept its choice.
        self.assertIsNone(h.find(self.viewer.grid, "text", depth=3))
        self.assertEqual(self.viewer.rows(), rows)
        self.assertEqual(self.viewer.chosen(), ["PHRASES"])

    def test_dragging_the_column_border(self):
        key_header, value_header = self.headers()
        x, y, width, height = h.extents(key_header)
        self.assertEqual(width, KEY_WIDTH)
        grid_x, _, grid_width, _ = h.extents(self.viewer.grid)
        inner_right = h.extents(value_header)[0] + h.extents(value_header)[2]
        border = x + width - 1
        for target in (border + 100, border - 40):
            with self.subTest(to=target - border):
                h.drag(border, y + height // 2, target, y + height // 2)
                wait_until(lambda: h.extents(key_header)[2] == target - x + 1, "the key column's width")
                vx, _, vwidth, _ = h.extents(value_header)
                self.assertEqual(vx, x + h.extents(key_header)[2])
                self.assertEqual(vx + vwidth, inner_right)
                border = target

    def test_type_ahead_with_the_real_clock(self):
        # Within half a second of each other the letters make one prefix; after a pause of more
        # than half a second the search starts afresh.
        type_text("pr", delay_ms=50)
        self.shown("PRICES", "7E5D0010")
        time.sleep(0.7)
        type_text("g")
        self.shown("GLOSSARY", "A0000001")
        time.sleep(0.7)
        type_text("ph", delay_ms=50)
        self.shown("PHRASES", "1F3A0001")
        # Backspace shortens the prefix and searches again: "p" chooses PHRASES, nothing left
        # chooses the first table.
        key("BackSpace")
        self.shown("PHRASES", "1F3A0001")
        key("BackSpace")
        self.shown("MAIN", "00000001")
        # No name begins with x: nothing happens.
        time.sleep(0.7)
        type_text("x")
        self.assertEqual(self.viewer.chosen(), ["MAIN"])


if __name__ == "__main__":
    unittest.main(verbosity=2, warnings="ignore")
