"""The overlay follows the Windows application in front under Wine: Wine's own notepad.exe shows "Bloc-notes"
and its first rows, Code.exe (a project-built window under that name) its own shortcuts, an application
without a shortcut file the waiting message; the overlay stays above a window moved over it; Wine's shell
window in front changes nothing; when the application in front ends, the overlay follows the window that
Windows brings to the front."""

import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.constants import STEADY
from wine_scenario import WineScenario


def check_reads(s, reference, file_name, what):
    """The rendering the screen is compared with lists the file's title and first rows, in order."""
    visible = reference.texts(visible=True)
    expected = s.expected_texts(file_name)
    s.check(len(visible) >= 7 and visible == expected[:len(visible)], what,
            f"rendering reads {visible!r}\n     file lists {expected[:len(visible)]!r}")
    return visible


def main():
    with WineScenario("wine 2: routing of the application in front") as s:
        notepad = s.reference("overlay-dark-notepad.exe")
        code = s.reference("overlay-dark-Code.exe")
        idle = s.reference("overlay-dark-idle")

        with s.part("an application without a shortcut file"):
            s.start_application("inconnu.exe")
            program = s.start_program()
            s.click_window_of("inconnu.exe")
            s.check_shows(program, idle, "inconnu.exe in front: the waiting message")

        with s.part("Wine's own notepad.exe"):
            s.start_notepad()
            window, name = s.in_front()
            s.check_equal(window["exe"].lower(), r"c:\windows\system32\notepad.exe",
                          "Windows names C:\\windows\\system32\\notepad.exe as the application in front")
            rows = check_reads(s, notepad, "notepad.json", "the rendering of notepad.exe's entry reads "
                               "\"Bloc-notes\" and its first rows, as notepad.json lists them")
            s.note(f"the overlay shows {rows[:7]}")
            s.check_equal(rows[0], "Bloc-notes", "its title is \"Bloc-notes\"")
            s.check_shows(program, notepad, "notepad.exe in front: the overlay shows exactly that rendering")
            s.shot("notepad-in-front")

        with s.part("a window moved over the overlay"):
            notepad_window = x_desktop.active_window()
            overlay = program.overlay()
            x_desktop.move_window(notepad_window, overlay["x"] - 200, overlay["y"] - 100)
            x_desktop.mouse_move(1, 1)
            s.check(wait_until(lambda: s.probe.windows("notepad.exe")[0]["x"] > overlay["x"] - 300),
                    "notepad's window now covers the overlay's place", f"{s.probe.windows('notepad.exe')}")
            s.check(x_desktop.holds_for(lambda: program.shows(notepad), STEADY),
                    "the overlay stays above it, whole")
            s.shot("notepad-under-the-overlay")
            x_desktop.move_window(notepad_window, 0, 0)

        with s.part("another application with a shortcut file"):
            s.start_application("Code.exe")
            check_reads(s, code, "vscode.json", "the rendering of Code.exe's entry reads its title and first rows")
            s.check_shows(program, code, "Code.exe in front: the overlay shows Visual Studio Code's shortcuts")

        with s.part("Wine's shell windows in front"):
            # The window that stands for the X tray; the icons docked in it are its children, which come to
            # the front by themselves (the first start meets them).
            shell_windows = [w for w in s.probe.windows("explorer.exe")
                             if w["class"] == "__wine_x11_foreign_window"]
            s.check(shell_windows, "Wine shows its tray window (explorer.exe)",
                    f"{s.probe.windows('explorer.exe')}")
            for shell in shell_windows:
                s.probe("activate", shell["hwnd"])
                brought = wait_until(lambda: (s.in_front()[0] or {}).get("hwnd") == shell["hwnd"], timeout=5)
                s.check(brought, f"Wine's {shell['class']} window of explorer.exe comes to the front",
                        f"in front: {s.in_front()[0]}")
                s.check(x_desktop.holds_for(lambda: program.shows(code), STEADY),
                        "with it in front the overlay keeps Code.exe's shortcuts")

        with s.part("back to notepad.exe, then it ends"):
            s.click_window_of("notepad.exe")
            s.check(s.wait_in_front("notepad.exe"), "a click brings notepad.exe to the front")
            s.check_shows(program, notepad, "the overlay shows notepad.exe's shortcuts again")
            notepad_pid = s.probe.windows("notepad.exe")[0]["pid"]
            s.wine.run("taskkill", "/PID", str(notepad_pid), "/F", check=False)
            s.check(wait_until(lambda: not s.probe.windows("notepad.exe"), timeout=10), "notepad.exe has ended")
            # As on Windows, the window beneath comes to the front when the one in front goes away.
            s.check(s.wait_in_front("Code.exe"), "Windows brings Code.exe, the window beneath, to the front",
                    f"in front: {s.in_front()[0]}")
            s.check_shows(program, code, "the overlay follows it to Code.exe's shortcuts")
        s.check(program.running(), "the program is still running")
        s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
