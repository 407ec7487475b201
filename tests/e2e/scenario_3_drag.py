"""Dragging the overlay: it follows the mouse, the application in front keeps the focus, the settings file is
written once, at the release, in the program's exact format, and the next start reopens the overlay there."""

import os
import sys

from quorvia_testing import screen_reader
from quorvia_testing import desktop as x_desktop
from quorvia_testing.file_watch import FileWatch
from quorvia_testing.scenario import Scenario, settings_bytes
from quorvia_testing.desktop import holds_for, wait_until
from quorvia_testing.constants import STEADY


def drag_overlay(s, program, delta, watch=None):
    """Drags the overlay by its title by delta; checks what happens before and at the release."""
    start = program.overlay_info()
    grip = (start["x"] + 60, start["y"] + 20)
    target = (start["x"] + delta[0], start["y"] + delta[1])
    before = s.read_config()
    x_desktop.mouse_move(*grip)
    x_desktop.mouse_down()
    steps = 8
    for step in range(1, steps + 1):
        x_desktop.mouse_move(grip[0] + delta[0] * step // steps, grip[1] + delta[1] * step // steps)
    def at_target():
        info = program.overlay_info()
        return info is not None and (info["x"], info["y"]) == target

    s.check(wait_until(at_target), "while the button is held the overlay follows the mouse",
            f"overlay at {program.overlay_info()}, mouse target {target}")
    s.check(s.read_config() == before and (watch is None or watch.writes() == 0),
            "nothing is written while the overlay is being dragged")
    s.shot("while-dragging")
    x_desktop.mouse_up()
    return target


def main():
    with Scenario("scenario 3: dragging the overlay") as s:
        notepad = s.start_application("notepad.exe")
        program = s.start_program()
        default = program.overlay_info()

        with s.part("first drag, without a settings file"):
            target = drag_overlay(s, program, (-500, -150))
            expected = settings_bytes("dark", target, True)
            written = wait_until(lambda: s.read_config() == expected)
            s.check_equal(s.read_config(), expected,
                          "the release writes config.json with the overlay's position")
            moved = program.overlay_info()
            s.check_equal((moved["x"] - default["x"], moved["y"] - default["y"]), (-500, -150),
                          "the overlay moved by exactly the mouse's movement")
            s.check_equal(x_desktop.active_window(), notepad.window,
                          "after the drag the application in front still has the focus")
            if written:
                stamp = os.stat(s.config_file)
                s.check(holds_for(lambda: os.stat(s.config_file).st_mtime_ns == stamp.st_mtime_ns
                                  and os.stat(s.config_file).st_ino == stamp.st_ino, STEADY),
                        "no later write follows the one at the release")
            s.shot("after-first-drag")

        with s.part("second drag, every write counted"):
            watch = FileWatch(os.path.dirname(s.config_file), os.path.basename(s.config_file))
            target = drag_overlay(s, program, (200, 100), watch)
            expected = settings_bytes("dark", target, True)
            wait_until(lambda: watch.writes() >= 1)
            s.check(holds_for(lambda: watch.writes() == 1, STEADY),
                    "the release writes config.json exactly once", f"{watch.writes()} writes")
            s.check_equal(s.read_config(), expected, "its bytes are those of the settings format")
            s.check_equal(x_desktop.active_window(), notepad.window,
                          "the application in front still has the focus")
            watch.close()
            s.shot("after-second-drag")

        with s.part("a restart reopens the overlay there"):
            program.stop()
            program = s.start_program()
            info = program.overlay_info()
            s.check_equal((info["x"], info["y"]), target, "the overlay reopens where it was dropped")
            s.check_equal(tuple(screen_reader.overlay(program.pid).extents()[:2]), target,
                          "the accessibility tree places it there too")
            s.check_equal(s.read_config(), expected, "the restart writes nothing")
            s.shot("after-restart")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
