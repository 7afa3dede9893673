"""The windows on a real window manager: start-up, placement, the message and error boxes, the
about box, what the window manager is told about each, and ending the program."""

import time
import unittest

import desktop_harness as h
from desktop_harness import key, wait_until
from gxt_builder import GxtBuilder

# Motif window manager hints.
MWM_HINTS_FUNCTIONS = 1
MWM_HINTS_DECORATIONS = 2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x1, 0x8, 0x10, 0x20
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x1, 0x20, 0x40

CLIENT_WIDTH, CLIENT_HEIGHT = 732, 578
ABOUT_WIDTH, ABOUT_HEIGHT = 428, 138


def centred(outer, over):
    """Where outer's left and top go when centred over the rectangle over."""
    return (over.x + (over.width - outer.width) // 2, over.y + (over.height - outer.height) // 2)


def short_file():
    return h.write_file("short.gxt", b"x" * 11)


def directory_past_the_end():
    # The directory claims two records; the file ends 8 bytes into the second.
    return h.write_file(
        "directory.gxt", GxtBuilder().header(24).dir_record(b"ONE", 0).raw(b"ABCDEFGH").bytes()
    )


class Windows(h.DesktopTestCase):
    def assert_near(self, actual, expected, what):
        self.assertLessEqual(abs(actual[0] - expected[0]), 1, f"{what}: {actual} vs {expected}")
        self.assertLessEqual(abs(actual[1] - expected[1]), 1, f"{what}: {actual} vs {expected}")

    def assert_close_only(self, window):
        """What the window manager is told: a modal dialog of the main window, fixed in size,
        closed by its close button; no minimise or maximise."""
        self.assertEqual(h.window_types(window)[0], "_NET_WM_WINDOW_TYPE_DIALOG")
        self.assertIn("_NET_WM_STATE_MODAL", h.atoms(window, "_NET_WM_STATE"))
        # The about box belongs to the main window; a box without an owner window belongs to
        # the whole program (its group leader).
        owners = (self.viewer.window, h.client_leader(self.viewer.window))
        self.assertIn(h.transient_for(window), owners)
        minimum, maximum = h.size_limits(window)
        self.assertIsNotNone(minimum)
        self.assertEqual(minimum, maximum)
        flags, functions, decorations = h.motif_hints(window)
        self.assertTrue(flags & MWM_HINTS_FUNCTIONS and flags & MWM_HINTS_DECORATIONS)
        self.assertFalse(functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE))
        self.assertTrue(functions & MWM_FUNC_CLOSE)
        self.assertFalse(decorations & (MWM_DECOR_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE))
        allowed = h.atoms(window, "_NET_WM_ALLOWED_ACTIONS")
        self.assertIn("_NET_WM_ACTION_CLOSE", allowed)
        self.assertNotIn("_NET_WM_ACTION_MAXIMIZE_HORZ", allowed)
        self.assertNotIn("_NET_WM_ACTION_RESIZE", allowed)

    # --- start-up

    def test_start_up_state_and_placement(self):
        v = self.viewer
        self.assertEqual(h.window_title(v.window), h.Viewer.TITLE)
        self.assertEqual(v.items(), [])
        self.assertEqual(v.status(), "Ready")
        self.assertTrue(v.list_focused())
        headers = [c.name for c in h.children(v.grid) if h.role(c) == "table column header"]
        self.assertEqual(headers, ["Key", "Value"])
        self.assertEqual(v.rows(), [("", "")])
        inside = h.client_rect(v.window)
        menu_height = h.extents(v.menu_bar)[3]
        self.assertEqual((inside.width, inside.height), (CLIENT_WIDTH, CLIENT_HEIGHT + menu_height))
        # Its frame in the centre of the desktop.
        frame = h.stable_frame(v.window)
        screen = h.Rect(0, 0, h.SCREEN_WIDTH, h.SCREEN_HEIGHT)
        self.assert_near((frame.x, frame.y), centred(frame, screen), "main window frame")
        allowed = h.atoms(v.window, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("MINIMIZE", "MAXIMIZE_HORZ", "RESIZE", "CLOSE"):
            self.assertIn("_NET_WM_ACTION_" + action, allowed)

    def test_readable_through_the_accessibility_bus(self):
        v = self.viewer
        self.load_sample()
        self.assertEqual(
            [(h.role(c), c.name) for c in h.children(v.list)],
            [("list item", name) for name in h.SAMPLE_TABLES],
        )
        h.click_on(h.children(v.list)[2])
        wait_until(lambda: v.chosen() == ["PRICES"], "PRICES chosen")
        wait_until(lambda: v.status() == h.SAMPLE, "the status line")
        self.assertEqual(h.role(v.status_bar), "status bar")
        table = v.grid.queryTable()
        self.assertEqual((table.nRows, table.nColumns), (5, 2))
        self.assertEqual(table.getColumnDescription(0), "Key")
        self.assertEqual(table.getColumnDescription(1), "Value")
        cell = table.getAccessibleAt(0, 1)
        self.assertEqual(h.role(cell), "table cell")
        self.assertEqual(v.rows()[0], ("7E5D0010", "Coffee: 2,50 €"))

    # --- boxes

    BOXES = [
        # name, file, the text, whether it shows the error icon, the status line after it
        ("message box", short_file, "Bad GXT file", False, None),
        ("error box", directory_past_the_end, "Range check error.", True, "Loading, please wait..."),
    ]

    def test_message_and_error_boxes(self):
        screen = h.Rect(0, 0, h.SCREEN_WIDTH, h.SCREEN_HEIGHT)
        for name, make, text, icon, status_after in self.BOXES:
            for dismiss in ("Return", "Escape"):
                with self.subTest(box=name, dismiss=dismiss):
                    path = make()
                    self.confirm_name(path, box=True)
                    box = wait_until(lambda: self.viewer.dialog(h.Viewer.CAPTION), "the box")
                    labels = [c for c in h.children(box) if h.role(c) == "label"]
                    self.assertIn(text, [c.name for c in labels])
                    # The icon is a picture beside the text; without one nothing shows there.
                    shown = [h.role(c) for c in h.children(box)
                             if c.name != text and "showing" in h.states(c)]
                    self.assertEqual("icon" in shown or "image" in shown, icon, shown)
                    buttons = [c.name for c in h.children(h.find(box, "push button").parent)
                               if h.role(c) == "push button"]
                    self.assertEqual(buttons, ["OK"])
                    window = self.box_window()
                    frame = h.stable_frame(window)
                    self.assert_near((frame.x, frame.y), centred(frame, screen), f"{name} frame")
                    self.assert_close_only(window)
                    key(dismiss)
                    wait_until(lambda: not self.viewer.dialogs(), "the box to close")
                    wait_until(self.viewer.list_focused, "the list focused again")
                    self.assertEqual(self.viewer.status(), status_after or path)

    def box_window(self):
        return wait_until(
            lambda: next((w for w in self.viewer.windows() if w != self.viewer.window), None),
            "a second window",
        )

    # --- the about box

    def open_about(self):
        key("alt+a")
        window = self.viewer.wait_window("About")
        about = wait_until(lambda: self.viewer.dialog("About"), "the about box")
        return window, about

    def test_about_box_texts_hints_and_first_placement(self):
        window, about = self.open_about()
        labels = [c.name for c in h.children(about) if h.role(c) == "label" and c.name]
        self.assertEqual(
            labels,
            ["QUORVEL", "v0.1", "© 2008 the Quorvel authors", "Please visit my web site",
             "www.quorvel.example"],
        )
        button = h.find(about, "push button", "OK")
        self.assertIn("focused", h.states(button))
        inside = h.client_rect(window)
        self.assertEqual((inside.width, inside.height), (ABOUT_WIDTH, ABOUT_HEIGHT))
        frame = h.stable_frame(window)
        main = h.frame_rect(self.viewer.window)
        self.assert_near((frame.x, frame.y), centred(frame, main), "about box frame")
        self.assert_close_only(window)
        key("Return")
        self.viewer.wait_gone(window)
        # Shown again without anything moved: at the same place.
        window, _ = self.open_about()
        again = h.stable_frame(window)
        self.assertEqual((again.x, again.y), (frame.x, frame.y))
        key("space")
        self.viewer.wait_gone(window)

    def test_about_box_kept_where_it_was_moved(self):
        window, _ = self.open_about()
        frame = h.stable_frame(window)
        # Dragged by its title bar.
        h.drag(frame.x + frame.width // 2, frame.y + 8, frame.x + frame.width // 2 - 200, frame.y + 8 - 150)
        moved = wait_until(
            lambda: (lambda f: f if f.x == frame.x - 200 and f.y == frame.y - 150 else None)(
                h.frame_rect(window)), "the about box moved")
        key("Return")
        self.viewer.wait_gone(window)
        h.run(["xdotool", "windowmove", "--sync", str(self.viewer.window), "10", "20"])
        wait_until(lambda: h.frame_rect(self.viewer.window).x <= 12, "the main window moved")
        window, _ = self.open_about()
        shown = h.stable_frame(window)
        self.assertEqual((shown.x, shown.y), (moved.x, moved.y))

    CLOSE_ABOUT = [
        ("Enter", lambda self, w: key("Return")),
        ("Space", lambda self, w: key("space")),
        ("mouse on OK", lambda self, w: h.click_on(h.find(self.viewer.dialog("About"), "push button", "OK"))),
        ("Alt+F4", lambda self, w: key("alt+F4")),
        ("close button", lambda self, w: self.click_close_button(w)),
    ]

    def click_close_button(self, window):
        # The window manager's close button: the right end of the title bar.
        frame = h.frame_rect(window)
        left, right, top, bottom = h.frame_extents(window)
        h.click(frame.right - right - top // 2, frame.y + top // 2 + 1)

    def test_about_box_closing_and_modality(self):
        self.load_sample()
        for name, close in self.CLOSE_ABOUT:
            with self.subTest(way=name):
                window, about = self.open_about()
                h.stable_frame(window)
                # Escape does nothing; the main window takes no input meanwhile.
                key("Escape")
                item = h.children(self.viewer.list)[1]
                h.click_on(item)
                key("Down")
                self.assertTrue(self.viewer.window_named("About"))
                self.assertEqual(self.viewer.chosen(), [])
                close(self, window)
                self.viewer.wait_gone(window)
                wait_until(self.viewer.list_focused, "the list focused again")
                self.assertEqual(self.viewer.chosen(), [])
                self.assertEqual(self.viewer.status(), h.SAMPLE)

    # --- ending the program

    ENDINGS = [
        ("File > Exit by mnemonic", lambda self: key("alt+f", "e")),
        ("File > Exit walked", lambda self: key("alt+f", "Down", "Return")),
        ("File > Exit by mouse", lambda self: self.click_exit()),
        ("Alt+F4", lambda self: key("alt+F4")),
        ("close button", lambda self: self.click_close_button(self.viewer.window)),
    ]

    def click_exit(self):
        fille = h.find(self.viewer.menu_bar, "menu item", "Fille", depth=1)
        h.click_on(fille)
        exit_item = wait_until(lambda: h.find(fille, "menu item", "Exit", depth=2), "Exit")
        wait_until(lambda: "showing" in h.states(exit_item), "Exit showing")
        h.click_on(exit_item)

    def test_ending_the_program(self):
        for name, end in self.ENDINGS:
            with self.subTest(way=name):
                if not self.viewer.running():
                    self.viewer = h.Viewer(h.BINARY)
                self.load_sample()
                key("Down")
                wait_until(lambda: self.viewer.chosen() == ["MAIN"], "MAIN")
                end(self)
                self.viewer.wait_gone(self.viewer.window, "the main window to go")
                gone = time.monotonic()
                status = self.viewer.process.wait(h.TIMEOUT)
                lingered = time.monotonic() - gone
                self.assert_no_sanitizer_report()
                self.assertEqual(status, 0)
                # The process ends with its window: a user starting the viewer again right away
                # does not meet the old one.
                self.assertLess(lingered, 0.5, f"the process lived {lingered:.2f} s longer")


if __name__ == "__main__":
    unittest.main(verbosity=2, warnings="ignore")
