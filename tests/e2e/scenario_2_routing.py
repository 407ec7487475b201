"""The overlay follows the application in front: nothing is shown before an application comes to the front, an
application with a shortcut file shows its shortcuts whatever the letter case of its executable name, one
without shows the waiting message, and the program's own settings window changes nothing."""

import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.scenario import Scenario
from quorvia_testing.constants import IDLE_TITLE, STEADY, WAITING_MESSAGE


def main():
    with Scenario("scenario 2: routing of the application in front") as s:
        expected = s.shipped_sheet_labels("notepad.json")
        waiting = [IDLE_TITLE, WAITING_MESSAGE]

        def shows(labels):
            return lambda: program.overlay_labels(clip=False) == labels

        with s.part("no application in front at start"):
            s.check_equal(x_desktop.active_window(), 0, "no window is active before the program starts")
            program = s.start_program()
            s.check_equal(program.overlay_labels(clip=False), [IDLE_TITLE],
                          "the overlay opens with the title \"Quorvia\" over an empty content area")
            s.check(x_desktop.holds_for(shows([IDLE_TITLE]), STEADY),
                    "it stays so, without the waiting message, while no application is in front",
                    f"labels {program.overlay_labels(clip=False)!r}")
            s.shot("no-application-in-front")

        with s.part("an application comes to the front"):
            upper = s.start_application("NOTEPAD.EXE")
            program.wait_labels(lambda labels: labels[:1] == expected[:1])
            s.check_equal(program.overlay_labels(clip=False), expected,
                          "NOTEPAD.EXE in front shows the shortcuts listed for notepad.exe")
            s.shot("NOTEPAD.EXE-in-front")

        with s.part("an application without a shortcut file"):
            s.start_application("inconnu.exe")
            program.wait_labels(lambda labels: labels == waiting)
            s.check_equal(program.overlay_labels(clip=False), waiting,
                          "inconnu.exe in front shows the waiting message")
            s.shot("inconnu.exe-in-front")

        with s.part("back to the first application"):
            x_desktop.activate(upper.window)
            program.wait_labels(lambda labels: labels[:1] == expected[:1])
            s.check_equal(program.overlay_labels(clip=False), expected,
                          "switching back shows the shortcuts again")

        with s.part("the program's own settings window in front"):
            program.pick_from_tray_menu("Paramètres")
            settings = x_desktop.wait_until(program.settings_x_window)
            s.check(settings and x_desktop.wait_until(lambda: x_desktop.active_window() == settings),
                    "the settings window is the active window",
                    f"active {x_desktop.active_window():#x}, settings window {settings}")
            s.check(x_desktop.holds_for(shows(expected), STEADY),
                    "while it is in front the overlay keeps the last application's shortcuts",
                    f"labels {program.overlay_labels(clip=False)!r}")
            s.shot("settings-window-in-front")
            program.stop()

        with s.part("the application in front at start is routed at once"):
            lower = s.start_application("notepad.exe")
            s.check_equal(x_desktop.active_window(), lower.window, "notepad.exe is in front before the start")
            program = s.start_program()
            s.check_equal(program.overlay_labels(clip=False), expected,
                          "the first reading of the overlay already shows notepad.exe's shortcuts")
            s.shot("notepad.exe-in-front-at-start")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
