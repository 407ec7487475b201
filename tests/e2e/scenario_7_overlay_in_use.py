"""The overlay as users meet it: a new application's list opens at its top while the same list keeps its
place; a change of application during a drag is shown at the release; a dialog of a helper process counts
as the application it belongs to; a second start hands over to the running copy, also after a crash."""

import os
import signal
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing import screen_reader
from quorvia_testing.desktop import holds_for, wait_until
from quorvia_testing.private_home import PrivateHome
from quorvia_testing.scenario import Scenario
from quorvia_testing.constants import CLOSE_BUTTON, IDLE_TITLE, STEADY


def first_visible_after_title(program):
    labels = program.overlay_labels()
    return labels[1] if labels and len(labels) > 1 else None


def scroll_overlay(program, notches):
    info = program.overlay_info()
    x_desktop.mouse_move(info["x"] + info["width"] // 2, info["y"] + info["height"] // 2)
    for _ in range(notches):
        x_desktop.click(info["x"] + info["width"] // 2, info["y"] + info["height"] // 2, 5)


def main():
    with Scenario("scenario 7: the overlay in use") as s:
        blender = s.shipped_sheet_labels("blender.json")
        gedit = s.shipped_sheet_labels("gedit.json")
        notepad = s.shipped_sheet_labels("notepad.json")
        first_blender = s.start_application("blender")
        program = s.start_program()
        program.wait_labels(lambda labels: labels[:2] == blender[:2])

        with s.part("another application's list opens at its top"):
            scroll_overlay(program, 3)
            scrolled = wait_until(lambda: (first_visible_after_title(program) or blender[1]) != blender[1] and
                                  first_visible_after_title(program))
            s.check(scrolled, "three notches of the wheel scroll Blender's list", f"{program.overlay_labels()}")
            s.shot("blender-scrolled")
            # The same file under its other name: the same list, kept where it was.
            s.start_application("blender.exe")
            s.check(holds_for(lambda: first_visible_after_title(program) == scrolled, STEADY),
                    "blender.exe shows the same list at the same place",
                    f"{first_visible_after_title(program)!r} against {scrolled!r}")
            s.start_application("gedit")
            labels = program.wait_labels(lambda labels: labels[:1] == gedit[:1])
            s.check_equal(labels[:3], gedit[:3], "gedit's list starts with its first category and first shortcut")
            s.shot("gedit-at-its-top")

        with s.part("a change of application during a drag"):
            x_desktop.activate(first_blender.window)
            program.wait_labels(lambda labels: labels[:1] == blender[:1])
            info = program.overlay_info()
            grip = (info["x"] + 60, info["y"] + 20)
            x_desktop.mouse_move(*grip)
            x_desktop.mouse_down()
            x_desktop.mouse_move(grip[0] - 30, grip[1] - 10)
            gedit_app = s.start_application("gedit", "gedit 2")
            s.check(wait_until(lambda: x_desktop.active_window() == gedit_app.window), "gedit came to the front")
            s.check(holds_for(lambda: program.overlay_title() == blender[0], STEADY),
                    "while the button is held the overlay keeps Blender's list")
            x_desktop.mouse_up()
            s.check(wait_until(lambda: program.overlay_title() == gedit[0]),
                    "at the release it shows gedit's list", f"title {program.overlay_title()!r}")

        with s.part("a dialog of a helper process"):
            notepad_app = s.start_application("notepad.exe")
            program.wait_labels(lambda labels: labels[:1] == notepad[:1])
            s.start_application("gedit", "gedit 3")
            program.wait_labels(lambda labels: labels[:1] == gedit[:1])
            plugin = s.start_application("filtre-plugin", "Filtre", ["--transient-for", str(notepad_app.window)])
            s.check(wait_until(lambda: x_desktop.active_window() == plugin.window), "the dialog is in front")
            s.check(wait_until(lambda: program.overlay_title() == notepad[0]),
                    "a dialog of notepad.exe's window shows notepad.exe's shortcuts",
                    f"title {program.overlay_title()!r}")
            s.shot("plugin-dialog")

        with s.part("a second start"):
            close = screen_reader.overlay(program.pid).find("push button", CLOSE_BUTTON)
            x, y, width, height = close.extents()
            x_desktop.click(x + width // 2, y + height // 2)
            s.check(wait_until(lambda: not program.overlay_visible()), "\"×\" hides the overlay")
            written = s.read_config()
            entry_time = os.stat(s.autostart_entry).st_mtime_ns if os.path.exists(s.autostart_entry) else None
            status, output = s.run_program()
            s.check_equal(status, 0, "a second start ends with status 0")
            s.check("déjà lancé" in output, "and says so in one line", output)
            s.check(wait_until(program.overlay_visible), "the running copy shows its overlay")
            icons = [icon for icon in x_desktop.tray_embedded_windows(set(x_desktop.windows_of(program.pid)))]
            s.check_equal(len(icons), 1, "one icon in the tray")
            s.check(program.running(), "the first copy goes on")
            s.check_equal(s.read_config(), written, "the second start wrote no settings")
            now = os.stat(s.autostart_entry).st_mtime_ns if os.path.exists(s.autostart_entry) else None
            s.check_equal(now, entry_time, "nor the login entry")

        with s.part("a copy that crashed does not block the next start"):
            os.kill(program.pid, signal.SIGKILL)
            program.process.wait(timeout=10)
            program = s.start_program()
            s.check(program.wait_labels(lambda labels: labels[:1] == notepad[:1] or labels[:1] == gedit[:1] or
                                        labels[:1] == [IDLE_TITLE]), "a new start comes up after kill -9")
            status, _ = s.run_program()
            s.check_equal(status, 0, "and a start after it hands over to it")

        with s.part("another home is another user"):
            with PrivateHome(prefix="quorvia-e2e-other-") as other:
                second = s.start_program_env(**other.variables())
                s.check(second.running() and program.running(), "a copy with another home runs beside the first")
                s.check(screen_reader.overlay(second.pid) is not None, "with its own overlay")
                second.stop()
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
