"""A drag of the overlay under Wine: it follows the mouse without taking the focus from notepad.exe, writes
%APPDATA%\\Quorvia\\config.json in the prefix with the program's exact bytes (CR LF line ends) when the button
is released, and the next start reopens the overlay there."""

import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.scenario import settings_bytes
from quorvia_testing.constants import STEADY
from wine_scenario import WineScenario

DELTA = (-300, -200)


def main():
    with WineScenario("wine 3: dragging the overlay") as s:
        notepad = s.reference("overlay-dark-notepad.exe")

        with s.part("the drag"):
            s.start_notepad()
            notepad_window = x_desktop.active_window()
            program = s.start_program()
            s.click_window_of("notepad.exe")
            s.check_shows(program, notepad, "notepad.exe in front: the overlay shows its shortcuts")
            s.check_equal(s.read_config(), None, "start-up wrote no settings file")
            target = program.drag_overlay(DELTA)
            s.note(f"dropped at {target}")
            expected = settings_bytes("dark", target, True)
            s.check(wait_until(lambda: s.read_config() == expected, timeout=5),
                    "config.json holds the new place, byte for byte (CR LF, two-space indents)",
                    f"expected {expected!r}\n     got      {s.read_config()!r}")
            written = s.read_config() or b""
            s.check(b"\r\n" in written and b"\n" not in written.replace(b"\r\n", b""),
                    "every line ends with CR LF")
            s.check(x_desktop.holds_for(lambda: s.in_front()[1] == "notepad.exe", STEADY),
                    "notepad.exe stays the application in front", f"in front: {s.in_front()[0]}")
            s.check_equal(x_desktop.active_window(), notepad_window, "notepad's window keeps the keyboard focus")
            s.check_shows(program, notepad, "the overlay still shows notepad.exe's shortcuts")
            s.shot("after-drag")

        with s.part("a restart"):
            program.pick_from_tray_menu("Quitter")
            s.check_equal(program.wait_exit(), 0, "\"Quitter\" ends the program with status 0")
            s.check_no_crash(program)
            program = s.start_program()
            s.check_equal(program.overlay_rect()[:2], target, "the overlay reopens where it was dropped")
            s.click_window_of("notepad.exe")  # the tray menu left Wine's tray in front
            s.check_shows(program, notepad, "it shows notepad.exe's shortcuts there")
            s.check_equal(s.read_config(), expected, "the start wrote nothing")
            s.shot("after-restart")
        s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
