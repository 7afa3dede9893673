"""The viewer in a Wayland session (desktop_harness.wayland_session, on weston): which platform it
runs on, and, run as a Wayland client, that its dialogs belong to the main window and block it.

Run with QUORVEL_DESKTOP_SESSION=weston."""

import re
import unittest

import desktop_harness as h
from desktop_harness import key, wait_until, wayland_session as ws, wayland_viewer as wv
from test_windows import directory_past_the_end, short_file


def toplevels(protocol_log):
    """The xdg toplevels the client made, in order, from its protocol log (WAYLAND_DEBUG): each
    a dict with its object id, its xdg surface's, title, parent id, minimum and maximum sizes and
    the size of its window geometry (the window with the frame the toolkit draws). The log names
    an object "interface@id", or "interface#id" from the client library's release 1.23 on."""
    made = []
    current = {}
    of_surface = {}  # xdg surface: the toplevel made of it last
    for line in protocol_log.splitlines():
        m = re.search(r"-> xdg_surface[@#](\d+)\.get_toplevel\(new id xdg_toplevel[@#](\d+)\)", line)
        if m:
            current[m.group(2)] = {"id": m.group(2), "surface": m.group(1), "title": None, "parent": None}
            of_surface[m.group(1)] = current[m.group(2)]
            made.append(current[m.group(2)])
            continue
        m = re.search(r"-> xdg_surface[@#](\d+)\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)", line)
        if m:
            if m.group(1) in of_surface:
                of_surface[m.group(1)]["geometry"] = (int(m.group(2)), int(m.group(3)))
            continue
        m = re.search(r"-> xdg_toplevel[@#](\d+)\.(set_title|set_parent|set_min_size|set_max_size)\((.*)\)", line)
        if m and m.group(1) in current:
            entry, request, args = current[m.group(1)], m.group(2), m.group(3)
            if request == "set_title":
                entry["title"] = args.strip('"')
            elif request == "set_parent":
                parent = re.search(r"xdg_toplevel[@#](\d+)", args)
                entry["parent"] = parent.group(1) if parent else None
            else:
                entry[request[4:]] = tuple(int(v) for v in args.split(","))
    return made


def popup_parents(protocol_log):
    """The xdg surfaces that the client's popups (menus, lists) were made for, in order."""
    return re.findall(r"-> xdg_surface[@#]\d+\.get_popup\(new id xdg_popup[@#]\d+, xdg_surface[@#](\d+)",
                      protocol_log)


class PlatformChoice(h.DesktopTestCase):
    """Without a choice of the user's the viewer takes Xwayland, where the placement rules of an
    X desktop hold; the user's QT_QPA_PLATFORM or -platform wins; without an X server it runs as
    a Wayland client."""

    CASES = [
        # what, platform forced (environment or command line), Xwayland offered, runs on X
        ("nothing forced", None, True, True),
        ("QT_QPA_PLATFORM=wayland", "wayland", True, False),
        ("-platform wayland", "-platform wayland", True, False),
        ("QT_QPA_PLATFORM=xcb", "xcb", True, True),
        ("no Xwayland", None, False, False),
    ]

    def setUp(self):
        pass  # each case starts its own viewer

    def test_platform(self):
        for what, platform, xwayland, on_x in self.CASES:
            with self.subTest(what):
                self.viewer = wv.WaylandViewer(h.BINARY, platform=platform, xwayland=xwayland)
                try:
                    x_windows = [
                        w for w in ws.x_windows_of(self.viewer.process.pid)
                        if h.window_title(w, ws.x_run) == h.Viewer.TITLE
                    ] if xwayland else []
                    self.assertEqual(bool(x_windows), on_x, x_windows)
                    # It takes input where it runs: the about box opens and closes.
                    key("alt+a")
                    about = self.viewer.wait_window("About")
                    key("Return")
                    self.viewer.wait_gone(about)
                    wait_until(self.viewer.list_focused, "the list focused again")
                finally:
                    self.viewer.close()
                self.assert_no_sanitizer_report()


class NativeDialogs(h.DesktopTestCase):
    """Run as a Wayland client, where the compositor places every window: the about box, the
    open dialog and the boxes are dialogs of the main window, and block it while they are up."""

    def setUp(self):
        # As a Wayland client the viewer logs its protocol (the session asks for it).
        self.viewer = wv.WaylandViewer(h.BINARY, platform="wayland")
        self.addCleanup(self._end_viewer)
        self.viewer.park_pointer()

    def made(self):
        return toplevels(self.viewer.protocol_log())

    def assert_dialog_of_the_main_window(self, title, size=None):
        made = self.made()
        main = next(t for t in made if t["title"] == h.Viewer.TITLE)
        dialog = [t for t in made if t is not main and t["title"] == title][-1]
        self.assertEqual(dialog["parent"], main["id"], dialog)
        if size is not None:
            # Fixed in size: the compositor may neither maximise nor resize it. The toolkit gives
            # the limits for the window's inside (Qt 6.4), or, as the protocol has them, for its
            # window geometry (Qt 6.8), which takes in the frame the toolkit draws around the
            # inside: the same frame as around the main window's.
            made_as = dialog["id"]
            dialog = wait_until(
                lambda: [t for t in self.made() if t["id"] == made_as and "geometry" in t][-1:],
                "the dialog's window geometry",
            )[0]
            inside = h.extents(self.viewer.frame)[2:]
            framed = tuple(s + g - i for s, g, i in zip(size, main["geometry"], inside))
            self.assertIn((dialog.get("min_size"), dialog.get("max_size")),
                          ((size, size), (framed, framed)), (dialog, main, inside))

    def test_the_name_completers_list_belongs_to_the_open_dialog(self):
        # Typed into the open dialog, a path's name completer closes its list and shows it again
        # as each folder of the path loads: every time a popup of the dialog, never a window of
        # its own, which the compositor would place anywhere and give the keyboard to.
        self.load_sample()
        made = self.made()
        self.assertEqual([t["title"] for t in made], [h.Viewer.TITLE, "Open"], made)
        parents = popup_parents(self.viewer.protocol_log())
        self.assertIn(made[1]["surface"], parents, "no list of the completer shown")
        self.assertEqual(set(parents), {made[0]["surface"], made[1]["surface"]}, parents)

    def test_dialogs_belong_to_the_main_window(self):
        self.load_sample()
        key("alt+a")
        about = self.viewer.wait_window("About")
        self.assert_dialog_of_the_main_window("About", (428, 138))
        # Modal: the main window takes no click and no key meanwhile.
        h.click_on(h.children(self.viewer.list)[1])
        key("Down")
        self.assertEqual(self.viewer.chosen(), [])
        self.assertIn("visible", h.states(about))
        # The compositor may have given the clicked main window the keyboard: OK is clicked.
        h.click_on(h.find(about, "push button", "OK"))
        self.viewer.wait_gone(about)
        self.viewer.park_pointer()
        wait_until(self.viewer.list_focused, "the list focused again")

        dialog = self.open_dialog()
        self.assert_dialog_of_the_main_window("Open")
        self.type_and_confirm(dialog, short_file(), box=True)
        for make, text in ((None, "Bad GXT file"), (directory_past_the_end, "Range check error.")):
            with self.subTest(text):
                if make is not None:
                    self.confirm_name(make(), box=True)
                box = wait_until(lambda: self.viewer.dialog(h.Viewer.CAPTION), "the box")
                self.assertIsNotNone(h.find(box, "label", text))
                self.assert_dialog_of_the_main_window(h.Viewer.CAPTION)
                h.click_on((h.children(self.viewer.list) or [self.viewer.list])[0])
                self.assertEqual(self.viewer.chosen(), [])
                self.assertTrue(self.viewer.dialog(h.Viewer.CAPTION))
                h.click_on(h.find(box, "push button", "OK"))
                wait_until(lambda: not self.viewer.dialogs(), "the box to close")
                self.viewer.park_pointer()
                wait_until(self.viewer.list_focused, "the list focused again")


if __name__ == "__main__":
    unittest.main(verbosity=2, warnings="ignore")
