"""Hiding and showing the overlay: a click on the tray icon hides it and a second one shows it; its own "×"
keeps it hidden across changes of application until the icon shows it again, with the latest application's
shortcuts; hidden by the icon, it comes back at the next change of application."""

import sys

from quorvia_testing import screen_reader
from quorvia_testing import desktop as x_desktop
from quorvia_testing.scenario import Scenario
from quorvia_testing.desktop import holds_for, wait_until
from quorvia_testing.constants import CLOSE_BUTTON, IDLE_TITLE, STEADY, WAITING_MESSAGE


def main():
    with Scenario("scenario 4: the close button and the tray icon") as s:
        notepad_labels = s.shipped_sheet_labels("notepad.json")
        vlc_labels = s.shipped_sheet_labels("vlc.json")
        waiting = [IDLE_TITLE, WAITING_MESSAGE]
        notepad = s.start_application("notepad.exe")
        program = s.start_program()
        program.wait_labels(lambda labels: labels[:1] == notepad_labels[:1])

        def hidden():
            return not program.overlay_visible()

        with s.part("clicks on the tray icon"):
            s.check(wait_until(program.tray_icon), "the icon is embedded in the tray")
            program.click_tray()
            s.check(wait_until(hidden), "a left click on the icon hides the overlay")
            s.shot("hidden-by-icon")
            program.click_tray()
            s.check(wait_until(program.overlay_visible), "a second click shows it again")
            s.check_equal(program.overlay_labels(clip=False), notepad_labels, "with the same shortcuts")
            s.check(holds_for(lambda: x_desktop.active_window() == notepad.window, 0.5),
                    "the application in front keeps the focus")

        with s.part("the close button"):
            close = screen_reader.overlay(program.pid).find("push button", CLOSE_BUTTON)
            x, y, width, height = close.extents()
            x_desktop.click(x + width // 2, y + height // 2)
            s.check(wait_until(hidden), "\"×\" hides the overlay")
            unknown = s.start_application("inconnu.exe")
            s.check(wait_until(lambda: program.overlay_title() == IDLE_TITLE),
                    "inconnu.exe in front is rendered into the hidden overlay",
                    f"title {program.overlay_title()!r}")
            s.check(holds_for(hidden, STEADY), "it stays hidden when inconnu.exe comes to the front")
            vlc = s.start_application("vlc.exe")
            s.check(wait_until(lambda: program.overlay_title() == vlc_labels[0]),
                    "vlc.exe in front is rendered into the hidden overlay",
                    f"title {program.overlay_title()!r}")
            s.check(holds_for(hidden, STEADY), "and it stays hidden when vlc.exe comes to the front")
            s.shot("closed-after-switches")

        with s.part("the icon shows the latest application"):
            program.click_tray()
            s.check(wait_until(program.overlay_visible), "a click on the icon shows the overlay")
            s.check_equal(program.overlay_labels(clip=False), vlc_labels, "with vlc.exe's shortcuts")
            overlay_window = program.overlay_window()
            order = [w for w in x_desktop.stacking() if w in (overlay_window, vlc.window, unknown.window)]
            s.check(order and order[-1] == overlay_window, "above the other windows", f"stacking {order}")
            s.check(holds_for(lambda: x_desktop.active_window() == vlc.window, 0.5),
                    "the application in front keeps the focus")
            s.shot("shown-by-icon")

        with s.part("hidden by the icon until the next switch"):
            program.click_tray()
            s.check(wait_until(hidden), "a click on the icon hides the overlay")
            x_desktop.activate(unknown.window)
            s.check(wait_until(program.overlay_visible), "the next change of application shows it again")
            labels = program.wait_labels(lambda labels: labels == waiting)
            s.check_equal(labels, waiting, "with the waiting message for inconnu.exe")
            s.shot("shown-by-switch")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
