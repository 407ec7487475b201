"""The settings window: "Paramètres" in the tray menu opens it centred in the work area, above the overlay, with
the program's icon and no maximise button; "Clair" restyles the overlay at once, is saved and holds at the next
start; the launch-at-login box removes and writes the autostart entry."""

import os
import sys

from quorvia_testing import screen_reader
from quorvia_testing import desktop as x_desktop
from quorvia_testing.scenario import Scenario, settings_bytes
from quorvia_testing.screenshot import Screenshot
from quorvia_testing.desktop import wait_until
from quorvia_testing.constants import ICON_FACE_ARGB, THEMES


def overlay_rect(program):
    info = program.overlay_info()
    return (info["x"], info["y"], info["width"], info["height"])


def open_settings(s, program):
    program.pick_from_tray_menu("Paramètres")
    window = wait_until(lambda: screen_reader.settings_window(program.pid))
    x_window = wait_until(program.settings_x_window)
    s.check(window is not None and x_window and wait_until(lambda: x_desktop.active_window() == x_window),
            "\"Paramètres\" opens the settings window in front", f"settings window {x_window}")
    return window


def check_window_manager_view(s, program, window):
    """What openbox made of the settings window: its place, its stacking, its buttons and its icon."""
    info = x_desktop.window_info(window)
    x, y, width, height = x_desktop.work_area()
    centre = (info["x"] + info["width"] // 2, info["y"] + info["height"] // 2)
    expected = (x + width // 2, y + height // 2)
    s.check(all(abs(a - b) <= 1 for a, b in zip(centre, expected)),
            "it opens centred in the work area of the overlay's screen",
            f"centre {centre}, work area {(x, y, width, height)} centred at {expected}")
    stack = x_desktop.stacking()
    overlay = program.overlay_window()
    s.check(overlay in stack and window in stack and stack.index(window) > stack.index(overlay),
            "it is stacked above the overlay", f"stacking {stack}, overlay {overlay}, settings {window}")
    actions = x_desktop.window_property(window, "_NET_WM_ALLOWED_ACTIONS") or []
    s.check(actions and not [a for a in actions if "MAXIMIZE" in a], "openbox offers no maximising it",
            f"allowed actions {actions}")
    icons = x_desktop.window_icons(window)
    s.check(16 in icons and 32 in icons and ICON_FACE_ARGB in icons[32],
            "its title bar has the program's icon (16 and 32 pixels among its sizes, the key's violet in it)",
            f"_NET_WM_ICON sizes {sorted(icons)}")


def main():
    with Scenario("scenario 5: the settings window") as s:
        s.start_application("notepad.exe")
        program = s.start_program()
        program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"])

        light = None
        with s.part("the settings window"):
            dark, _ = s.shot("dark-theme")
            window = open_settings(s, program)
            check_window_manager_view(s, program, program.settings_x_window())
            combo = window.find("combo box")
            box = window.find("check box")
            s.check_equal(combo.name, "Sombre", "the theme selector shows \"Sombre\"")
            s.check(box.checked(), "the launch-at-login box is ticked")
            s.shot("settings-window")

        with s.part("choosing \"Clair\""):
            rect = overlay_rect(program)
            program.click_accessible(combo)
            program.pick_from_popup(THEMES, "Clair")
            s.check(wait_until(lambda: combo.name == "Clair"), "the selector shows \"Clair\"")

            def light_screen():
                image = Screenshot.take()
                return image if image.luminance(rect) > dark.luminance(rect) + 80 else None

            light = wait_until(light_screen)
            s.shot("light-theme", light)
            s.check(light, "the overlay turns light at once",
                    f"mean luminance of the overlay {dark.luminance(rect):.0f} before")
            if light:
                s.note(f"mean luminance of the overlay {dark.luminance(rect):.0f} dark, "
                       f"{light.luminance(rect):.0f} light; "
                       f"{light.changed_share(dark, rect):.0%} of its pixels changed")
                s.check(light.changed_share(dark, rect) > 0.5, "most of the overlay's pixels change colour")
            s.check_equal(s.read_config(), settings_bytes("light", None, True),
                          "config.json holds theme \"light\"")

        with s.part("launch at login"):
            s.check(os.path.isfile(s.autostart_entry), "the autostart entry was written at start-up")
            with open(s.autostart_entry, encoding="utf-8") as entry:
                exec_lines = [line for line in entry.read().splitlines() if line.startswith("Exec=")]
            s.check(exec_lines and os.path.realpath(s.program_path) in exec_lines[0],
                    "it starts this program", f"{exec_lines}")
            program.click_accessible(box)
            s.check(wait_until(lambda: not os.path.exists(s.autostart_entry)),
                    "clearing the box removes the autostart entry")
            s.check(not box.checked(), "the box is cleared")
            s.check_equal(s.read_config(), settings_bytes("light", None, False), "config.json holds false")
            program.click_accessible(box)
            s.check(wait_until(lambda: os.path.isfile(s.autostart_entry)), "ticking it writes the entry again")
            s.check_equal(s.read_config(), settings_bytes("light", None, True), "config.json holds true")
            s.shot("settings-after-changes")
            program.click_accessible(window.find("push button", "Fermer"))
            s.check(wait_until(lambda: not program.settings_x_window() or
                               not x_desktop.window_info(program.settings_x_window())["viewable"]),
                    "\"Fermer\" hides the settings window")

        with s.part("a restart starts light"):
            program.stop()
            program = s.start_program()
            program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"])
            restarted, _ = s.shot("light-after-restart")
            rect = overlay_rect(program)
            s.check(restarted.luminance(rect) > dark.luminance(rect) + 80, "the overlay starts light",
                    f"mean luminance {restarted.luminance(rect):.0f}, dark was {dark.luminance(rect):.0f}")
            if light:
                s.check(restarted.changed_share(light, rect) < 0.05,
                        "it looks as it did after choosing \"Clair\"",
                        f"{restarted.changed_share(light, rect):.1%} of the pixels differ")
            window = open_settings(s, program)
            s.check_equal(window.find("combo box").name, "Clair", "the selector shows \"Clair\"")
            s.check(window.find("check box").checked(), "the box is ticked")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
