"""Held modifier keys under Wine: with Wine's notepad.exe in front, Ctrl held down (typed through the X
server into notepad's window, the way a keyboard reaches Wine) narrows the overlay to notepad's rows made
with Ctrl, and its release shows the whole list again; notepad stays in front all along, and what is typed
reaches it whole and in order, capitals too: the program's low-level keyboard hook passes every key on.

What the narrowed overlay must show is the program's own rendering of it (tests/wine/render), as for the
whole list; its texts are read there."""

import os
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.constants import STEADY
from wine_scenario import WineScenario

WHOLE = "overlay-dark-notepad.exe"
HELD_CTRL = "overlay-dark-notepad.exe-held-Ctrl"
TYPED = "Quorvia sait"


def badges(reference):
    """The key badges of a rendering, in reading order, those scrolled out of view too."""
    return [t["text"] for t in reference.layout["texts"] if t["object_name"] == "KeyBadge"]


def title(reference):
    return next((t["text"] for t in reference.layout["texts"] if t["object_name"] == "AppTitle"), "")


def modifiers_of(keys):
    """The modifier keys a badge names before its last key ("Ctrl+Maj+S": Ctrl and Maj)."""
    return set(keys.split("+")[:-1]) & {"Ctrl", "Maj", "Alt", "Win"}


def check_narrowed_rendering(s, whole, held):
    """The rendering the screen is compared with while Ctrl is held keeps only rows made with Ctrl, among
    them every row of Ctrl and one key, in the order of the whole list, under the title with its note."""
    kept, every = badges(held), badges(whole)
    s.note(f"with Ctrl held the overlay lists {kept}")
    s.check(kept and all("Ctrl" in modifiers_of(keys) for keys in kept),
            "the narrowed rendering lists only rows made with Ctrl", f"{kept!r}")
    plain_ctrl = [keys for keys in every if modifiers_of(keys) == {"Ctrl"}]
    s.check(all(keys in kept for keys in plain_ctrl) and len(kept) < len(every),
            "it keeps every row of Ctrl and one key, and leaves the others out",
            f"kept {kept!r}\n     whole list {every!r}")
    positions = [every.index(keys) for keys in kept if keys in every]
    s.check(positions == sorted(positions), "in the order of the whole list", f"{kept!r}")
    s.check(title(held).startswith(title(whole)) and "Ctrl" in title(held),
            "its title is notepad's, with Ctrl after it", f"{title(held)!r} after {title(whole)!r}")


def main():
    with WineScenario("wine 8: held modifier keys") as s:
        whole = s.reference(WHOLE)
        if not s.check(os.path.exists(os.path.join(s.references, HELD_CTRL + ".json")),
                       "the program's renderer made the overlay narrowed by a held Ctrl",
                       f"{HELD_CTRL} is not among the renderings in {s.references}"):
            return s.exit_status()
        held = s.reference(HELD_CTRL)

        with s.part("notepad.exe in front"):
            program, notepad = s.notepad_with_program(whole)

        with s.part("Ctrl held in notepad.exe"):
            check_narrowed_rendering(s, whole, held)
            x_desktop.run("xdotool", "keydown", "ctrl")
            s.check_shows(program, held, "with Ctrl held the overlay shows notepad's rows made with Ctrl")
            s.shot("ctrl-held")
            s.check(x_desktop.holds_for(lambda: program.shows(held), STEADY),
                    "and keeps them while Ctrl stays down")
            s.check_equal(s.in_front()[1].lower(), "notepad.exe", "notepad.exe is still in front")

        with s.part("Ctrl released"):
            x_desktop.run("xdotool", "keyup", "ctrl")
            s.check_shows(program, whole, "at the release the overlay shows the whole list again")
            s.check(x_desktop.holds_for(lambda: program.shows(whole), STEADY), "and keeps it")

        with s.part("typing into notepad.exe"):
            x_desktop.run("xdotool", "type", "--delay", "40", TYPED)
            s.check(wait_until(lambda: s.probe("text", notepad["hwnd"])["text"] == TYPED, timeout=10),
                    f"notepad.exe received {TYPED!r} whole, its capital through Maj",
                    f"it holds {s.probe('text', notepad['hwnd'])['text']!r}")
            s.check_equal(s.in_front()[1].lower(), "notepad.exe", "notepad.exe is still in front")

        s.check(program.running(), "the program is still running")
        s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
