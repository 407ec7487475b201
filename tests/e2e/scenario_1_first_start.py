"""First start without a settings file: the overlay opens at the bottom right of the work area, above the
other windows, readable by a screen reader, without taking the focus of the application in front; nothing is
written to the settings file and the icon sits in the tray."""

import os
import sys

from quorvia_testing import screen_reader
from quorvia_testing import desktop as x_desktop
from quorvia_testing.scenario import Scenario
from quorvia_testing.desktop import wait_until


def main():
    with Scenario("scenario 1: first start with no settings file") as s:
        entry = s.shortcut_entry("notepad.json")
        expected = s.shipped_sheet_labels("notepad.json")
        notepad = s.start_application("notepad.exe", "Bloc-notes (application de test)")
        program = s.start_program()

        with s.part("placement"):
            left, top, width, height = x_desktop.work_area()
            s.check(height < 800, "the tray's strut takes its band off the work area",
                    f"work area {width}x{height}")
            info = wait_until(program.overlay_info)
            s.check_equal((info["width"], info["height"]), (320, 450), "the overlay is 320 × 450")
            s.check_equal((info["x"], info["y"]), (left + width - 20 - 320, top + height - 60 - 450),
                          "the overlay is at the bottom right of the work area")
            right_free = left + width - (info["x"] + info["width"])
            bottom_free = top + height - (info["y"] + info["height"])
            s.check_equal((right_free, bottom_free), (20, 60),
                          "20 columns and 60 rows stay free of the work area")
            overlay = screen_reader.overlay(program.pid)
            s.check_equal(overlay.extents(), (info["x"], info["y"], 320, 450),
                          "the accessibility tree places the overlay at the same spot")

        with s.part("what a screen reader reads"):
            visible = program.wait_labels(lambda labels: labels[:1] == [entry["app_name"]])
            s.check_equal(program.overlay_labels(clip=False), expected,
                          "a screen reader reads the title, each category heading and each key badge with its "
                          "description, in visual order")
            s.check(len(visible) >= 6 and visible == expected[:len(visible)],
                    "the part inside the overlay's extents is the beginning of that list",
                    f"visible {visible!r}")
            s.shot("first-start")

        with s.part("focus"):
            s.check_equal(x_desktop.active_window(), notepad.window,
                          "the application in front keeps the keyboard focus when the overlay appears")

        with s.part("above other windows"):
            # The application is moved under the overlay and brought to the front, which raises it.
            x_desktop.move_window(notepad.window, info["x"] - 200, info["y"] + 40)
            x_desktop.activate(notepad.window)
            stack = x_desktop.stacking()
            overlay_window = program.overlay_window()
            frames = [w for w in stack if w in (overlay_window, notepad.window)]
            s.check_equal(frames, [notepad.window, overlay_window],
                          "the window manager keeps the overlay above the raised application")
            state = x_desktop.window_property(overlay_window, "_NET_WM_STATE") or []
            s.check("_NET_WM_STATE_ABOVE" in state, "the overlay asks to stay above other windows",
                    f"_NET_WM_STATE {state}")
            image, _ = s.shot("application-raised-under-overlay")
            shared = (info["x"] + 20, info["y"] + 60, 80, 200)  # covered by both windows
            luminance = image.luminance(shared)
            s.check(luminance < 150, "on screen the overlay covers the white application window",
                    f"mean luminance {luminance:.0f} where both windows overlap")

        with s.part("a click on the overlay"):
            title = screen_reader.overlay(program.pid).find("label", entry["app_name"])
            x, y, w, h = title.extents()
            x_desktop.click(x + w // 2, y + h // 2)
            s.check(x_desktop.holds_for(lambda: x_desktop.active_window() == notepad.window, 0.5),
                    "after a click on the overlay the application in front still has the focus",
                    f"active window {x_desktop.active_window():#x}, application {notepad.window:#x}")
            moved = program.overlay_info()
            s.check_equal((moved["x"], moved["y"]), (info["x"], info["y"]),
                          "a click without movement moves nothing")

        with s.part("nothing written"):
            s.check_equal(sorted(os.listdir(s.appdata)), [], "start-up and a click write no settings file")

        with s.part("tray icon"):
            icon = wait_until(program.tray_icon)
            s.check(icon, "the tray icon is embedded in trayer's panel")
            if icon:
                s.note(f"icon window {icon['window']:#x} at {icon['x']},{icon['y']} "
                       f"size {icon['width']}x{icon['height']}")
        s.shot("end")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
