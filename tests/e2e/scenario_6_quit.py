"""Only "Quitter" ends the program: closing the settings window while the overlay is hidden leaves it running
with its icon in the tray; "Quitter" from the tray menu ends the process with exit status 0."""

import os
import sys

from quorvia_testing import screen_reader
from quorvia_testing import desktop as x_desktop
from quorvia_testing.scenario import Scenario
from quorvia_testing.desktop import holds_for, wait_until
from quorvia_testing.constants import CLOSE_BUTTON, STEADY


def main():
    with Scenario("scenario 6: closing windows and quitting") as s:
        notepad = s.start_application("notepad.exe")
        program = s.start_program()
        program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"])

        def settings_showing():
            window = screen_reader.settings_window(program.pid)
            return window is not None and window.showing()

        with s.part("closing the settings window with the overlay hidden"):
            program.click_accessible(screen_reader.overlay(program.pid).find("push button", CLOSE_BUTTON))
            s.check(wait_until(lambda: not program.overlay_visible()), "\"×\" hides the overlay")
            program.pick_from_tray_menu("Paramètres")
            settings = wait_until(program.settings_x_window)
            s.check(settings and wait_until(lambda: (x_desktop.window_info(settings) or {}).get("viewable")),
                    "\"Paramètres\" shows the settings window")
            s.shot("settings-window-overlay-hidden")
            x_desktop.close_window(settings)
            # Qt lets the native window go when the window manager closes it; the widget itself stays.
            s.check(wait_until(lambda: not (x_desktop.window_info(settings) or {}).get("viewable")),
                    "the title bar's close button hides the settings window")
            s.check(holds_for(program.running, STEADY), "the program goes on running",
                    f"exit status {program.process.poll()}")
            s.check(program.tray_icon(), "its icon stays in the tray")
            s.check(not program.overlay_visible(), "the overlay stays hidden")
            s.check(wait_until(lambda: x_desktop.active_window() == notepad.window),
                    "the application is in front again")
            s.shot("settings-window-closed")
            program.pick_from_tray_menu("Paramètres")
            s.check(wait_until(settings_showing), "\"Paramètres\" brings the settings window back")
            x_desktop.close_window(wait_until(program.settings_x_window))

        with s.part("\"Quitter\""):
            program.pick_from_tray_menu("Quitter")
            status = program.wait_exit(timeout=10)
            s.check_equal(status, 0, "\"Quitter\" ends the process with exit status 0")
            s.check(wait_until(lambda: program.tray_icon() is None), "its icon leaves the tray")
            s.check_equal(sorted(os.listdir(s.appdata)), [], "nothing was written to the settings file")
            s.shot("after-quit")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
