"""The clipboard as another program on the desktop reads and takes it (xclip): in a Wayland
session, through the session's Xwayland server, which its compositor keeps in step with the
Wayland clipboard.

client_environment is looked up through its module at each call: a Wayland session replaces it."""

import subprocess

from . import session
from .session import TIMEOUT, wait_until


def clipboard():
    """The clipboard's text as the X server hands it to another client, in UTF-8; None when no
    client holds it."""
    result = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"],
                            capture_output=True, timeout=TIMEOUT, env=session.client_environment())
    return result.stdout.decode("utf-8") if result.returncode == 0 else None


def set_clipboard(text):
    """Another client takes the clipboard, so that what the viewer copies next is seen."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True,
                   timeout=TIMEOUT, env=session.client_environment())
    wait_until(lambda: clipboard() == text, "the clipboard to hold the marker")
