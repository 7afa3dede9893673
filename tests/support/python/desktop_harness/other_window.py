"""Another program's window on the private desktop, to take the keyboard focus away."""

import subprocess

from .session import Program, run, start, wait_until
from .xprops import active_window


class OtherWindow(Program):
    """A window of another X client, which takes the keyboard focus while it is open."""

    def __init__(self):
        self.process = start(
            "xmessage",
            ["xmessage", "-name", "other-program", "-center", "another program"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        # xmessage does not name its process on its window: it is found by its class.
        self.window = wait_until(self._find, "the other window")
        run(["xdotool", "windowactivate", "--sync", str(self.window)], check=False)
        wait_until(lambda: active_window() == self.window, "the other window to be active")

    def _find(self):
        out = run(["xdotool", "search", "--onlyvisible", "--classname", "other-program"], check=False)
        return next((int(w) for w in out.split()), None)
