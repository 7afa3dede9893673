"""Input through the X server (xdotool's XTest), the way a user's keyboard and mouse give it."""

from .session import run, wait_until


def key(*keys):
    """Presses each key (xdotool names: Down, alt+a, Return) in turn, as typed on a keyboard."""
    run(["xdotool", "key", "--delay", "40", *keys])


def type_text(text, delay_ms=40):
    run(["xdotool", "type", "--delay", str(delay_ms), text])


def pointer():
    out = run(["xdotool", "getmouselocation", "--shell"])
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"])


def move_pointer(x, y):
    # Not xdotool's --sync: it waits for a motion event, which never comes when the pointer is
    # there already.
    run(["xdotool", "mousemove", str(x), str(y)])
    wait_until(lambda: pointer() == (x, y), f"the pointer at {x}, {y}")


def click(x, y, button=1, repeat=1):
    move_pointer(x, y)
    run(["xdotool", "click", "--repeat", str(repeat), "--delay", "60", str(button)])


def drag(x0, y0, x1, y1):
    move_pointer(x0, y0)
    run(["xdotool", "mousedown", "1"])
    steps = 8
    for i in range(1, steps + 1):
        move_pointer(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
    run(["xdotool", "mouseup", "1"])
