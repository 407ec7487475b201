"""Sheets read from the menus under Wine: with no file for notepad.exe in the program's folder, Wine's own
notepad shows the sheet of its menu bar (the accelerators after each item's tab, in the notation and key
names of the shortcut files, no mnemonic, no item without an accelerator) and says where it comes from; the
program's folder with notepad's file shows the file's sheet. Wine keeps each process's menus to itself, so
there the program reads the bar from notepad's own file, as it shows it.

What the overlay must show is written out by hand (tests/wine/menu-sheets) and rendered by the program's own
code; its texts are read there."""

import glob
import json
import os
import shutil
import sys

from wine_scenario import WineScenario

NOTE = "Lu dans les menus de l'application"
MENU_SHEETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "menu-sheets")


def folder_without(s, source, file_name):
    """A copy of the program's folder (hard links) without one of its shortcut files."""
    copy = os.path.join(s.apps, "sans-fichier")
    shutil.copytree(source, copy, copy_function=os.link)
    os.remove(os.path.join(copy, "data", "shortcuts", file_name))
    return copy


def check_menu_rendering(s, menus):
    every = menus.texts(visible=False)
    s.note(f"the sheet of notepad's menus lists {every}")
    s.check(every[:1] == ["Notepad"], "its title is the application's name from its window", f"{every[:1]!r}")
    s.check(all(keys in every for keys in ("Ctrl+N", "Ctrl+S", "Suppr", "F5")) and "New" in every,
            "it lists the menus' accelerators in the files' notation, with French key names", f"{every!r}")
    s.check(not any("&" in text or text.startswith("Alt+") for text in every),
            "no mnemonic mark and no mnemonic", f"{every!r}")
    s.check("Save as..." not in every and "Exit" not in every, "no item without an accelerator",
            f"{every!r}")
    s.check(every[-1:] == [NOTE], "its last line says where the list comes from", f"{every[-1:]!r}")


def rows_of(sheet_file):
    """The categories of a shortcut file with their rows' keys and descriptions."""
    with open(sheet_file, encoding="utf-8-sig") as text:
        data = json.load(text)
    return data.get("process_names"), [(c["category"], [(i["keys"], i["description"]) for i in c["items"]])
                                       for c in data["shortcuts"]]


def main():
    with WineScenario("wine 12: sheets read from the menus") as s:
        menus = s.reference("overlay-dark-notepad-menus")
        shipped = s.reference("overlay-dark-notepad.exe")
        check_menu_rendering(s, menus)

        with s.part("notepad with no file for it"):
            folder = folder_without(s, s.folder, "notepad.json")
            s.start_notepad()
            program = s.start_program(os.path.join(folder, "quorvia.exe"))
            s.check_shows(program, menus, "notepad in front: the overlay shows the sheet of its menus")
            s.shot("menus")
            s.check_no_crash(program)

        with s.part("a starter file from notepad's menus"):
            own_folder = os.path.join(s.wine.unix_path(s.appdata), "Quorvia", "shortcuts")
            # Wine hands the foreground to its tray window when the program's icon docks.
            s.click_window_of("notepad.exe")
            s.check(s.wait_in_front("notepad.exe"), "notepad is in front", f"{s.in_front()}")
            written = s.wine.run(s.shortcuts_tool, "new", "--user", "--from-menus", "--delay", "0", timeout=60,
                                 check=False)
            s.check(written.returncode == 0, "quorvia-shortcuts new --user --from-menus succeeds",
                    f"status {written.returncode}: {written.stdout.decode(errors='replace')} {written.stderr.decode(errors='replace')}")
            files = glob.glob(os.path.join(own_folder, "*.json"))
            s.check_equal(len(files), 1, "it writes one file in the user's folder")
            if files:
                names, written_rows = rows_of(files[0])
                _, expected_rows = rows_of(os.path.join(MENU_SHEETS, "notepad-menus.json"))
                s.check_equal(names, ["notepad.exe"], "the file is for notepad.exe")
                s.check_equal(written_rows, expected_rows[:-1], "it holds the menus' rows, without the note")
                os.remove(files[0])
            program.pick_from_tray_menu("Quitter")
            s.check_equal(program.wait_exit(), 0, "\"Quitter\" ends the program with status 0")

        with s.part("a file, when there is one, wins"):
            program = s.start_program()
            s.click_window_of("notepad.exe")
            s.check_shows(program, shipped, "with notepad's file the overlay shows the file's sheet")
            s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
