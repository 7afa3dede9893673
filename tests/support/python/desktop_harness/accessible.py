"""The accessible tree, as a screen reader reads it over the accessibility bus.

states and extents are the ones a Wayland session replaces (see wayland_viewer.install): the
rest of the package calls them through this module, so that the replacement reaches it."""

import warnings

from .xinput import click

# The accessibility client's modules are loaded the old way.
warnings.filterwarnings("ignore", category=ImportWarning)

_atspi = None


def atspi():
    """pyatspi, imported once this process speaks to the private session bus."""
    global _atspi
    if _atspi is None:
        import pyatspi

        _atspi = pyatspi
    return _atspi


def role(accessible):
    """The role's name from pyatspi's own table, the same on every release: the library's names
    change between releases (at-spi2-core 2.56 calls a push button "button")."""
    return atspi().ROLE_NAMES.get(int(accessible.getRole()), accessible.getRoleName())


def states(accessible):
    return {atspi().stateToString(s) for s in accessible.getState().getStates()}


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def find(accessible, role_name, name=None, depth=6):
    """The first descendant (breadth first) with the role name and, if given, the name."""
    level = [accessible]
    for _ in range(depth):
        below = []
        for a in level:
            for c in children(a):
                if c is None:
                    continue
                if role(c) == role_name and (name is None or c.name == name):
                    return c
                below.append(c)
        level = below
    return None


def extents(accessible):
    """(x, y, width, height) of an accessible object on the screen."""
    box = accessible.queryComponent().getExtents(atspi().DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def click_on(accessible, repeat=1):
    x, y, width, height = extents(accessible)
    click(x + width // 2, y + height // 2, repeat=repeat)


def current_row(viewer, limit=40):
    """The viewer's grid's current row: the one whose value cell is selected (None when none of
    the first `limit` rows is)."""
    table = viewer.grid.queryTable()
    for row in range(min(table.nRows, limit)):
        if "selected" in states(table.getAccessibleAt(row, 1)):
            return row
    return None
