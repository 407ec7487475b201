"""The overlay on a compositor, as a user meets it with the compositor's own mouse and keyboard: where it opens
(read from a screenshot of the output), that a click, a scroll and a drag on it leave the keyboard with the
native program in front, that a drag moves it and is stored, and that the next start opens it there."""

import json
import os
import time

# The dark theme's panel background (OverlayRoot): inside its one-pixel edge, the panel is this colour.
PANEL = (0x1c, 0x1f, 0x26)
SIZE = (320, 450)
STEP_TIMEOUT = 15
# A mouse's drag: small steps, of different lengths (wlroots drops a motion that leaves the pointer where the
# last one left it in the window, which a window following the pointer by equal steps would make of every
# other one).
DRAG_STEPS = [(-8, -4), (-12, -6)] * 10
DRAG = (sum(dx for dx, _ in DRAG_STEPS), sum(dy for _, dy in DRAG_STEPS))


def _until(predicate, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(0.05)


def panel_at(compositor):
    """The overlay's top-left corner as the output shows it: the panel's colour fills the window but its edge."""
    shot = compositor.screenshot()
    bounds = shot.bounds(PANEL)
    if bounds is None or (bounds[2], bounds[3]) != (SIZE[0] - 2, SIZE[1] - 2):
        return None
    return bounds[0] - 1, bounds[1] - 1


def check_overlay_keeps_out_of_the_way(suite, when=""):
    """when: what the desktop is like this time, added to the name of each check."""
    c = suite.compositor

    def check(ok, what, detail=""):
        return suite.check(ok, what + when, detail)

    def check_equal(actual, expected, what):
        return suite.check_equal(actual, expected, what + when)

    session = suite.session
    typed = os.path.join(session.root, "typed.txt")
    if os.path.exists(typed):
        os.remove(typed)
    shell = os.path.join(session.root, "cat-into-file")
    with open(shell, "w") as out:
        out.write(f"#!/bin/sh\nexec cat > {typed}\n")
    os.chmod(shell, 0o755)
    terminal = session.spawn("terminal-cat", ["weston-terminal", f"--shell={shell}"], extra={"DISPLAY": ""})
    window = type("Window", (), {"pid": terminal.pid, "title": ""})

    def in_front():
        # Some compositors give a new window the focus only once it is drawn, others never: it is asked for.
        if not c.has_focus(terminal.pid):
            c.activate(window)
        return c.has_focus(terminal.pid)
    if not check(_until(in_front, 60), "a native terminal is in front"):
        session.end(terminal)
        return
    def read_typed():
        return open(typed, encoding="utf-8").read() if os.path.exists(typed) else ""

    # A new virtual keyboard can lose its first keys while the compositor and the program settle its keymap:
    # typed again until a line arrives whole.
    def line_arrives():
        c.type_line("pret")
        return _until(lambda: "pret\n" in read_typed(), 3)
    if not check(_until(line_arrives, 30), "what is typed reaches the terminal", f"typed {read_typed()!r}"):
        session.end(terminal)
        return
    settings = os.path.join(session.env["APPDATA"], "Quorvia", "config.json")
    if os.path.exists(settings):
        os.remove(settings)
    program, _ = suite.start_program("program-overlay")
    left, top, width, height = c.work_area()
    expected = (left + width - SIZE[0] - 20, top + height - SIZE[1] - 60)
    _until(lambda: panel_at(c) == expected)
    place = panel_at(c)
    check_equal(place, expected, "the overlay opens at the bottom right of the work area, drawn "
                      "above the program in front")

    def keys_reach_terminal(word, what):
        c.type_line(word)
        arrived = _until(lambda: f"{word}\n" in read_typed())
        focused = c.has_focus(terminal.pid)
        check(arrived and focused, what, f"typed {read_typed()!r}, the terminal has the focus: {focused}")

    x, y = place or expected
    c.pointer_to(x + SIZE[0] // 2, y + SIZE[1] // 2)
    c.button(True)
    c.button(False)
    keys_reach_terminal("bonjour", "after a click on the overlay, what is typed reaches the program in front")
    c.scroll_down()
    keys_reach_terminal("defile", "after a scroll on the overlay too")
    c.pointer_to(x + 100, y + 20)
    c.button(True)
    # Each step once the overlay has followed the one before, as it follows a hand.
    at = (x, y)
    for dx, dy in DRAG_STEPS:
        c.pointer_by(dx, dy)
        at = (at[0] + dx, at[1] + dy)
        _until(lambda: panel_at(c) == at)
    c.button(False)
    moved = (x + DRAG[0], y + DRAG[1])
    check_equal(panel_at(c), moved, "a drag from the title moves the overlay by the mouse's way")

    def stored():
        try:
            with open(settings, encoding="utf-8") as stream:
                return json.load(stream).get("window_position")
        except (OSError, ValueError):
            return None
    _until(lambda: stored() == {"x": moved[0], "y": moved[1]})
    check_equal(stored(), {"x": moved[0], "y": moved[1]}, "and its place is stored")
    keys_reach_terminal("apres", "after the drag, what is typed still reaches the program in front")
    session.end(program)
    _until(lambda: panel_at(c) is None)
    program, _ = suite.start_program("program-overlay-again")
    _until(lambda: panel_at(c) == moved)
    check_equal(panel_at(c), moved, "the next start opens the overlay where it was dragged")
    session.end(program)
    session.end(terminal)
