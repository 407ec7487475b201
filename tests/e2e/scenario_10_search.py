"""The search: `quorvia --search`, the global shortcut (Ctrl+Alt+Maj+K by default) and the tray menu's
"Rechercher un raccourci…" open the overlay's search field with the keyboard; what is typed narrows the list,
accents and letter case aside; Escape or the shortcut again brings the whole list back and gives the keyboard
back to the application in front, which receives nothing of what was typed into the search and everything
typed after it. With no application known, every application's shortcuts are searched. A combination another
program holds already is reported in the settings window."""

import ctypes
import glob
import json
import os
import subprocess
import sys
import unicodedata

from quorvia_testing import desktop as x_desktop
from quorvia_testing import screen_reader
from quorvia_testing.constants import IDLE_TITLE
from quorvia_testing.desktop import wait_until
from quorvia_testing.scenario import Scenario

SHORTCUT = "ctrl+alt+shift+k"
TAKEN = "Ce raccourci est déjà pris par un autre programme"

# A client that holds the grab of Ctrl+Alt+Maj+K on the root window, in every state of the locks, until its
# standard input closes.
GRABBER = r"""
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                       ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
code = x.XKeysymToKeycode(d, 0x6b)
for locks in (0, 2, 16, 18):
    x.XGrabKey(d, code, 4 | 8 | 1 | locks, root, 1, 1, 1)
x.XSync(d, 0)
print("grabbed", flush=True)
sys.stdin.read()
"""


def fold(text):
    decomposed = unicodedata.normalize("NFKD", text)
    return "".join(c for c in decomposed if not unicodedata.combining(c)).casefold()


def search_field(program):
    window = screen_reader.overlay(program.pid)
    field = window.find("text") if window else None
    return field if field is not None and field.showing() else None


def overlay_has_keyboard(program):
    return x_desktop.active_window() == program.overlay_window() and search_field(program) is not None


def typed_presses(app, since):
    """The presses of letters and spaces the application received after the first `since` events."""
    return [keysym for kind, keysym, _, _ in app.keys_received()[since:]
            if kind == "press" and (0x61 <= keysym <= 0x7a or 0x41 <= keysym <= 0x5a or keysym == 0x20)]


def type_text(text):
    x_desktop.run("xdotool", "type", "--delay", "40", text)


def applications_matching(s, words):
    """The names of the shipped applications with a shortcut for this system holding every word."""
    names = set()
    for path in glob.glob(os.path.join(os.path.dirname(s.shipped_file("notepad.json")), "*.json")):
        with open(path, encoding="utf-8") as file:
            entry = json.load(file)
        for category in entry.get("shortcuts", []):
            for item in category.get("items", []):
                platforms = item.get("platforms")
                if platforms and "linux" not in platforms:
                    continue
                text = fold(item.get("description", "")) + "\n" + fold(item.get("keys", ""))
                if all(word in text for word in words):
                    names.add(entry.get("app_name") or "Application")
    return names


def main():
    with Scenario("scenario 10: the search") as s:
        notepad = s.shipped_sheet_labels("notepad.json")
        app = s.start_application("notepad.exe", record_keys=True)
        program = s.start_program()
        program.wait_labels(lambda labels: labels == notepad)

        def ends_with_keyboard_back(how, before):
            s.check(wait_until(lambda: program.overlay_labels(clip=False) == notepad),
                    f"{how} brings the whole list back", f"{program.overlay_labels(clip=False)}")
            s.check(wait_until(lambda: x_desktop.active_window() == app.window),
                    f"{how} gives the keyboard back to notepad.exe", f"active {x_desktop.active_window()}")
            s.check(search_field(program) is None, "the search field is gone")
            s.check_equal(typed_presses(app, before), [], "notepad.exe received nothing typed into the search")
            after = len(app.keys_received())
            type_text("ok")
            s.check(wait_until(lambda: typed_presses(app, after) == [0x6f, 0x6b]),
                    "and receives what is typed next", f"{typed_presses(app, after)}")

        with s.part("quorvia --search opens the search in the running copy"):
            before = len(app.keys_received())
            status, output = s.run_program("--search")
            s.check_equal(status, 0, "a start with --search hands over and ends with status 0")
            s.check("déjà lancé" in output, "and says so", output)
            s.check(wait_until(lambda: overlay_has_keyboard(program)), "the search field has the keyboard",
                    f"active {x_desktop.active_window()}, overlay {program.overlay_window()}")
            type_text("Selectionner")
            expected = ["Bloc-notes", "Édition", "Ctrl+A", "Tout sélectionner"]
            s.check(wait_until(lambda: program.overlay_labels() == expected),
                    "\"Selectionner\" finds \"Tout sélectionner\", accent and capital aside",
                    f"{program.overlay_labels()}")
            s.shot("search-narrowed")
            x_desktop.key("Escape")
            ends_with_keyboard_back("Escape", before)

        with s.part("the global shortcut opens the search and closes it"):
            before = len(app.keys_received())
            x_desktop.key(SHORTCUT)
            s.check(wait_until(lambda: overlay_has_keyboard(program)), "the shortcut gives the search the keyboard",
                    f"active {x_desktop.active_window()}")
            type_text("ctrl+inser")
            expected = ["Bloc-notes", "Édition", "Ctrl+Inser", "Copier"]
            s.check(wait_until(lambda: program.overlay_labels() == expected), "the keys are searched too",
                    f"{program.overlay_labels()}")
            x_desktop.run("xdotool", "key", "ctrl+a", "BackSpace")
            type_text("zzz")
            s.check(wait_until(lambda: program.overlay_labels() ==
                               ["Bloc-notes", "Aucun raccourci ne correspond à « zzz »."]),
                    "a line says when nothing matches", f"{program.overlay_labels()}")
            x_desktop.key(SHORTCUT)
            ends_with_keyboard_back("the shortcut again", before)

        with s.part("the tray menu's entry"):
            before = len(app.keys_received())
            program.pick_from_tray_menu("Rechercher un raccourci…")
            s.check(wait_until(lambda: overlay_has_keyboard(program)), "\"Rechercher un raccourci…\" opens the search",
                    f"active {x_desktop.active_window()}")
            x_desktop.activate(app.window)
            s.check(wait_until(lambda: search_field(program) is None), "going to another window ends the search")
            s.check(wait_until(lambda: program.overlay_labels(clip=False) == notepad), "with the whole list back")
            s.check_equal(typed_presses(app, before), [], "nothing was typed")

        with s.part("with no application known, every application is searched"):
            other = s.start_application("inconnu")
            program.wait_labels(lambda labels: labels[:1] == [IDLE_TITLE])
            waiting = program.overlay_labels()
            x_desktop.key(SHORTCUT)
            s.check(wait_until(lambda: overlay_has_keyboard(program)), "the search opens over the waiting message")
            type_text("plein ecran")
            expected = applications_matching(s, ["plein", "ecran"])
            names = set()

            def shown_applications():
                labels = program.overlay_labels(clip=False) or []
                names.clear()
                names.update(label for label in labels if label in expected)
                return names == expected

            s.check(len(expected) >= 2 and wait_until(shown_applications),
                    "each application with such a shortcut is shown under its name",
                    f"{sorted(names)} against {sorted(expected)}")
            s.shot("search-every-application")
            x_desktop.key("Escape")
            s.check(wait_until(lambda: program.overlay_labels() == waiting), "Escape brings the waiting message back")
            s.check(wait_until(lambda: x_desktop.active_window() == other.window), "and the keyboard to the window")

        with s.part("quorvia --search with no copy running"):
            program.stop()
            program = s.start_program("--search")
            s.check(wait_until(lambda: overlay_has_keyboard(program)), "the program starts with its search open",
                    f"active {x_desktop.active_window()}")
            x_desktop.key("Escape")
            s.check(wait_until(lambda: x_desktop.active_window() == other.window and search_field(program) is None),
                    "Escape gives the keyboard to the window that had it", f"active {x_desktop.active_window()}")

        with s.part("a combination another program holds"):
            program.stop()
            grabber = subprocess.Popen([sys.executable, "-c", GRABBER], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE)
            try:
                s.check_equal(grabber.stdout.readline().strip(), b"grabbed", "another client grabs Ctrl+Alt+Maj+K")
                program = s.start_program()
                program.pick_from_tray_menu("Paramètres")
                window = wait_until(lambda: screen_reader.settings_window(program.pid))
                s.check(window is not None and
                        wait_until(lambda: TAKEN in screen_reader.labels(window)),
                        "the settings window says the shortcut is taken",
                        f"{screen_reader.labels(window) if window else None}")
                s.shot("shortcut-taken")
                field = window.find("text", "Raccourci de recherche")
                s.check(field is not None, "the settings window has the shortcut's field")
                program.click_accessible(field)
                x_desktop.key("ctrl+alt+j")
                s.check(wait_until(lambda: TAKEN not in screen_reader.labels(window)),
                        "another combination pressed in the field is bound", f"{screen_reader.labels(window)}")
                s.check(wait_until(lambda: json.loads(s.read_config() or b"{}").get("search_shortcut") ==
                                   "Ctrl+Alt+J"), "and saved", f"{s.read_config()}")
                program.click_accessible(window.find("push button", "Fermer"))
                s.check(wait_until(lambda: program.settings_x_window() is None or
                                   x_desktop.active_window() != program.settings_x_window()),
                        "\"Fermer\" closes the settings window")
                s.check(x_desktop.activate(other.window), "the window without shortcuts is in front again")
                x_desktop.key("ctrl+alt+j")
                s.check(wait_until(lambda: overlay_has_keyboard(program)), "the new combination opens the search",
                        f"active {x_desktop.active_window()}")
                x_desktop.key("Escape")
                s.check(wait_until(lambda: x_desktop.active_window() == other.window),
                        "and Escape gives the keyboard back")
            finally:
                grabber.stdin.close()
                grabber.wait(timeout=10)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
