"""Takes the screenshots in docs/ on a private desktop: the main window at start, with a table
shown, the about box, a message box and a find in use, each cut out by its window manager's
frame.

    PYTHONPATH=tests/support/python /usr/bin/python3 tests/desktop/screenshots.py BUILD/quorvel OUTPUT_FOLDER

Needs ImageMagick's import (Debian package imagemagick) besides what the desktop tests need.
"""

import os
import sys

import desktop_harness as h
from desktop_harness import case, key, wait_until


def shoot(window, path):
    frame = h.stable_frame(window)
    h.run(["import", "-window", "root", "-crop",
           f"{frame.width}x{frame.height}+{frame.x}+{frame.y}", "+repage", path])
    print(path)


class Shots(h.DesktopTestCase):
    def test_shots(self):
        out = os.environ["QUORVEL_SHOTS"]
        v = self.viewer
        shoot(v.window, os.path.join(out, "start.png"))
        self.load_sample()
        h.click_on(next(c for c in h.children(v.list) if c.name == "PHRASES"))
        wait_until(lambda: v.cell(0, 0) == "1F3A0001", "PHRASES shown")
        wait_until(lambda: v.status() == case.SAMPLE, "the status line")
        shoot(v.window, os.path.join(out, "main-window.png"))
        key("alt+a")
        about = v.wait_window("About")
        shoot(about, os.path.join(out, "about-box.png"))
        key("Return")
        v.wait_gone(about)
        self.confirm_name(h.write_file("short.gxt", b"x" * 11), box=True)
        wait_until(lambda: v.dialog(h.Viewer.CAPTION), "the message box")
        box = wait_until(lambda: next((w for w in v.windows() if w != v.window and h.window_title(w) == h.Viewer.CAPTION), None), "its window")
        shoot(box, os.path.join(out, "message-box.png"))
        key("Return")
        wait_until(lambda: not v.dialogs(), "the message box to close")
        # A find in use: every hit listed, the second one gone to.
        self.load_sample()
        key("ctrl+f")
        h.type_text("quorvel", delay_ms=10)
        key("alt+Return")
        wait_until(lambda: h.find(v.frame, "table", "Hits", depth=8), "the list of hits")
        key("Down", "Return")
        wait_until(lambda: v.chosen() == ["PRICES"], "the hit's table")
        wait_until(lambda: v.status() == case.SAMPLE, "the status line")
        shoot(v.window, os.path.join(out, "find.png"))


if __name__ == "__main__":
    # The test case reads these when it runs: here from the arguments, not from the environment.
    case.BINARY = sys.argv[1]
    os.environ["QUORVEL_SHOTS"] = os.path.abspath(sys.argv[2])
    os.makedirs(os.environ["QUORVEL_SHOTS"], exist_ok=True)
    case.SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    case.SAMPLE = os.path.join(case.SOURCE_DIR, "samples", "sample.gxt")
    import unittest

    unittest.main(argv=sys.argv[:1], warnings="ignore")
