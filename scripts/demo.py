"""A short demonstration of the program for a machine without a screen, on a private virtual desktop: two sample
applications come to the front in turn, then one the program has no shortcuts for, then the light theme is
chosen; a screenshot of each, and the program ended through its tray menu's "Quitter"."""

import sys
import time

from quorvia_testing import screen_reader
from quorvia_testing import desktop as x_desktop
from quorvia_testing.constants import IDLE_TITLE, THEMES, WAITING_MESSAGE
from quorvia_testing.scenario import Scenario
from quorvia_testing.screenshot import Screenshot
from quorvia_testing.desktop import wait_until

SAMPLES = [("notepad.exe", "notepad.json"), ("vlc.exe", "vlc.json")]


def main():
    began = time.monotonic()
    status = None
    with Scenario("demonstration", report=False) as s:
        def keep(label, what):
            _, path = s.shot(label)
            print(f"  {what}:\n    {path}")

        print("The program starts as on a first run, with no settings file; applications come to the front:")
        program = s.start_program()
        applications = {}
        for executable, shortcut_file in SAMPLES:
            with s.part(executable):
                title = s.shortcut_entry(shortcut_file)["app_name"]
                applications[executable] = s.start_application(executable, f"{title} ({executable})")
                labels = program.wait_labels(lambda labels: labels[:1] == [title])
                s.check(labels[:1] == [title], f"{executable} in front shows the shortcuts of {title}",
                        f"the overlay shows {labels!r}")
                keep(f"{executable}-dark-theme", f"{executable} in front: the shortcuts of {title}, dark theme")

        with s.part("inconnu.exe"):
            s.start_application("inconnu.exe", "Application inconnue (inconnu.exe)")
            waiting = [IDLE_TITLE, WAITING_MESSAGE]
            s.check(program.wait_labels(lambda labels: labels == waiting) == waiting,
                    "inconnu.exe in front shows the waiting message")
            keep("inconnu.exe-waiting-message", "inconnu.exe in front, an application without a shortcut file: "
                                                "the waiting message")

        with s.part("light theme"):
            program.pick_from_tray_menu("Paramètres")
            settings = wait_until(lambda: screen_reader.settings_window(program.pid))
            program.click_accessible(settings.find("combo box"))
            program.pick_from_popup(THEMES, "Clair")
            keep("settings-window", "the settings window from the tray menu's \"Paramètres\", theme \"Clair\"")
            program.click_accessible(settings.find("push button", "Fermer"))
            x_desktop.activate(applications["notepad.exe"].window)
            title = s.shortcut_entry("notepad.json")["app_name"]
            program.wait_labels(lambda labels: labels[:1] == [title])
            info = program.overlay_info()
            rect = (info["x"], info["y"], info["width"], info["height"])
            s.check(wait_until(lambda: Screenshot.take().luminance(rect) > 128), "the overlay is light")
            keep("notepad.exe-light-theme",
                 f"notepad.exe in front again: the shortcuts of {title}, light theme")

        with s.part("Quitter"):
            program.pick_from_tray_menu("Quitter")
            status = program.wait_exit(timeout=10)
            print(f"\"Quitter\" picked from the tray menu: the program ended with exit status {status}.")

    print(f"Demonstration over in {time.monotonic() - began:.0f} s"
          + ("." if s.failed == 0 else f", with {s.failed} step(s) that did not go as expected (see above)."))
    return 0 if s.failed == 0 and status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
