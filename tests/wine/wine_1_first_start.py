"""First start of quorvia.exe under Wine, with no settings file: the overlay opens 320x450 at the bottom right
of the work area Windows reports, frameless and top-most, without taking the focus from the application in
front; the Run value names the running executable; the notification-area icon appears."""

import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.constants import CLOSE_BUTTON, IDLE_TITLE, STEADY, WAITING_MESSAGE
from wine_scenario import WineScenario


def main():
    with WineScenario("wine 1: first start") as s:
        with s.part("an application without a shortcut file in front"):
            s.start_application("inconnu.exe")
            before, _ = s.in_front()
            active_before = x_desktop.active_window()

        program = s.start_program()
        with s.part("the focus stays with the application in front"):
            # Wine hands the Windows foreground to its own tray icon window once that is docked in the X
            # tray; the keyboard focus (the X desktop's active window) stays with the application.
            program_windows = {w["hwnd"] for w in program.windows()}
            def program_not_in_front():
                return (s.in_front()[0] or {}).get("hwnd") not in program_windows

            s.check(x_desktop.holds_for(program_not_in_front, STEADY),
                    "no window of the program comes to the front", f"in front: {s.in_front()[0]}")
            s.check_equal(x_desktop.active_window(), active_before,
                          "inconnu.exe's window keeps the keyboard focus (still the active X window)")
            s.note(f"Windows foreground before the start: {before['class']}, now: {s.in_front()[0]['class']}")

        with s.part("the overlay"):
            overlay = program.overlay()
            area = s.probe.work_area()
            s.note(f"work area {area}, overlay at ({overlay['x']}, {overlay['y']})")
            s.check_equal((overlay["width"], overlay["height"]), (320, 450), "the overlay is 320x450")
            s.check_equal((overlay["x"], overlay["y"]),
                          (area["x"] + area["width"] - 20 - 320, area["y"] + area["height"] - 60 - 450),
                          "it stands 20 px from the right and 60 px above the bottom of the work area")
            s.check(area["height"] < 800, "the work area Windows reports leaves out the tray", f"{area}")
            s.check(not overlay["caption"] and not overlay["thick_frame"] and overlay["popup"],
                    "it is a frameless popup window, without caption or sizing border",
                    f"style {overlay['style']:#x}")
            client = (overlay["client_x"], overlay["client_y"], overlay["client_width"], overlay["client_height"])
            s.check_equal(client, (overlay["x"], overlay["y"], 320, 450), "all of it is client area")
            s.check(overlay["topmost"], "it is top-most (WS_EX_TOPMOST)", f"ex-style {overlay['ex_style']:#x}")
            s.check(overlay["tool_window"], "it is a tool window (WS_EX_TOOLWINDOW), outside the task bar")
            idle = s.reference("overlay-dark-idle")
            start = s.reference("overlay-dark-start")
            s.check_equal(idle.texts(), [IDLE_TITLE, CLOSE_BUTTON, WAITING_MESSAGE],
                          "the rendering of the waiting state reads the title and the waiting message")
            s.check_equal(start.texts(), [IDLE_TITLE, CLOSE_BUTTON], "the rendering of the opening state reads the title")
            # Wine hands the Windows foreground to the icon it docks in the X tray, sometimes before the
            # program's first look at the window in front: the overlay then opens over an empty content
            # area, as it does on Windows when the task bar is in front.
            x_desktop.mouse_move(1, 1)
            shown = wait_until(lambda: next((r.name for r in (idle, start) if program.shows(r)), None), timeout=10)
            s.check(shown, "the overlay shows the waiting message or its opening state",
                    "neither rendering matches")
            s.note(f"at the start it shows {shown}; Windows foreground: {s.in_front()[0]['class']}")
            s.click_window_of("inconnu.exe")
            s.check(s.wait_in_front("inconnu.exe"), "a click brings inconnu.exe to the front")
            s.check_shows(program, idle, "inconnu.exe in front: the overlay shows the waiting message, dark")
            s.shot("first-start")

        with s.part("the Run value"):
            expected = '"' + s.wine.windows_path(s.folder) + '\\quorvia.exe"'
            value = wait_until(lambda: s.probe.run_value().get("exists") and s.probe.run_value())
            s.check(value, "QuorviaApp is under HKCU\\...\\CurrentVersion\\Run", f"{s.probe.run_value()}")
            if value:
                s.check_equal(value["type_name"], "REG_SZ", "it is a REG_SZ")
                s.check_equal(value["raw"], expected + "\0",
                              "its data is the quoted path of the running quorvia.exe, with its terminator")

        with s.part("the notification-area icon"):
            icon = wait_until(program.tray_icon, timeout=15)
            s.check(icon, "Wine's notification area holds an icon", f"{s.probe('trayicons')}")
            docked = wait_until(program.docked_tray_icon, timeout=15)
            s.check(docked, "it is docked in the X desktop's tray (trayer)")
            if icon and docked:
                s.note(f"icon at ({docked['x']}, {docked['y']}) {docked['width']}x{docked['height']}")
                s.check(docked["y"] >= area["y"] + area["height"], "it is in the tray, below the work area")
                # Whether Wine paints the docked icon is Wine's race, not the program's doing: a note either way.
                if program.wait_live_tray_icon(timeout=5):
                    s.note("it shows the program's icon (the key's violet #7C3AED in it)")
                else:
                    s.note("Wine docked the icon dead: unpainted and deaf to the mouse (a Wine race, "
                           "tests/wine/README.md); Windows shows it")
        s.check(program.running(), "the program is still running")
        s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
