"""The search under Wine, end to end: with Wine's notepad.exe in front, the search's default shortcut
Ctrl+Alt+Maj+K, typed through the X server as a keyboard reaches Wine, brings the program's overlay to the
front with the keyboard; what is typed there narrows the list and reaches nothing in notepad; Escape gives
the keyboard back to notepad.exe with the whole list on the overlay again, and notepad then receives what is
typed; a second search does the same."""

import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from wine_scenario import WineScenario

WHOLE = "overlay-dark-notepad.exe"


def main():
    with WineScenario("wine 11: the search opened by its global shortcut") as s:
        whole = s.reference(WHOLE)
        with s.part("notepad.exe in front"):
            program, notepad = s.notepad_with_program(whole)

        def notepad_text():
            return s.probe("text", notepad["hwnd"])["text"]

        for round_number, typed in ((1, "ouvr"), (2, "ctrl+s")):
            with s.part(f"search {round_number}"):
                x_desktop.run("xdotool", "key", "--clearmodifiers", "ctrl+alt+shift+k")
                s.check(s.wait_in_front("quorvia.exe"), "the shortcut brings the overlay to the front with the keyboard",
                        f"in front: {s.in_front()[1]!r}")
                x_desktop.run("xdotool", "type", "--delay", "60", typed)
                s.check(wait_until(lambda: not program.shows(whole), timeout=10),
                        f"typing {typed!r} changes what the overlay lists")
                s.shot(f"search-{round_number}")
                s.check_equal(notepad_text(), "Quorvia" * (round_number - 1),
                              "what is typed into the search reaches nothing in notepad.exe")
                x_desktop.run("xdotool", "key", "Escape")
                s.check(s.wait_in_front("notepad.exe"), "Escape gives the keyboard back to notepad.exe")
                s.check_shows(program, whole, "and the overlay shows the whole list again")
                x_desktop.run("xdotool", "type", "--delay", "40", "Quorvia")
                s.check(wait_until(lambda: notepad_text() == "Quorvia" * round_number, timeout=10),
                        "notepad.exe receives what is typed next", f"it holds {notepad_text()!r}")

        s.check(program.running(), "the program is still running")
        s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
