"""The user's own shortcut files, beside the settings file, while the program runs: with notepad.exe in front,
a file of the user's that lists notepad.exe is added (its folder made only then), changed the way editors save
(a new file renamed over the old one), then removed; the folder is then replaced by another (mv shortcuts old
&& mv new shortcuts), and removed and made again; each time the overlay reads what the files now say, without
a restart, and the application in front keeps the focus."""

import json
import os
import shutil
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.scenario import Scenario

# A change of the files must show within a second; this limit only ends a wait that would never end.
CHANGE_LIMIT = 10


def own_entry(description):
    return {
        "app_name": "Mon Bloc-notes",
        "process_names": ["notepad.exe"],
        "shortcuts": [
            {"category": "Mes raccourcis", "items": [
                {"keys": "Ctrl+Maj+S", "description": description},
                {"keys": "Ctrl+Y", "description": "Rétablir sous Windows", "platforms": ["windows"]},
                {"keys": "Ctrl+Maj+Z", "description": "Rétablir sous Linux", "platforms": ["linux"]},
            ]},
        ],
    }


def write_entry(path, entry):
    with open(path, "w", encoding="utf-8") as out:
        json.dump(entry, out, ensure_ascii=False, indent=2)


def write_as_an_editor_does(path, entry):
    """A new file beside the old one, then renamed over it."""
    with open(path + ".tmp", "w", encoding="utf-8") as out:
        json.dump(entry, out, ensure_ascii=False, indent=2)
    os.replace(path + ".tmp", path)


def main():
    with Scenario("scenario 8: the user's own shortcut files, read as they change") as s:
        shipped = s.shipped_sheet_labels("notepad.json")
        own_folder = os.path.join(s.appdata, "Quorvia", "shortcuts")
        own_file = os.path.join(own_folder, "bloc-notes.json")
        program = None

        def expected_of(description):
            return s.entry_labels(own_entry(description))

        def wait_for(labels):
            """Every label of the overlay, scrolled out of view or not, once they read labels or at the limit."""
            x_desktop.wait_until(lambda: program.overlay_labels(clip=False) == labels, timeout=CHANGE_LIMIT)
            return program.overlay_labels(clip=False)

        with s.part("notepad.exe in front with the shipped shortcuts"):
            notepad = s.start_application("notepad.exe")
            program = s.start_program()
            s.check_equal(wait_for(shipped), shipped, "the overlay shows the shipped shortcuts of notepad.exe")
            s.check(not os.path.exists(own_folder), "the user's folder does not exist yet",
                    f"{own_folder} exists")

        with s.part("a file of the user's added"):
            os.makedirs(own_folder)
            added = own_entry("Enregistrer sous")
            with open(own_file, "w", encoding="utf-8") as out:
                json.dump(added, out, ensure_ascii=False, indent=2)
            expected = s.entry_labels(added)
            s.check_equal(wait_for(expected), expected,
                          "the user's file wins notepad.exe, with only the Linux one of its per-system keys")
            s.shot("own-file-added")

        with s.part("the file changed"):
            changed = own_entry("Tout enregistrer")
            write_as_an_editor_does(own_file, changed)
            expected = s.entry_labels(changed)
            s.check_equal(wait_for(expected), expected, "the overlay reads the changed description")
            s.shot("own-file-changed")

        with s.part("the file removed"):
            os.remove(own_file)
            s.check_equal(wait_for(shipped), shipped, "the shipped shortcuts of notepad.exe are back")
            s.shot("own-file-removed")

        with s.part("the folder replaced by another"):
            write_entry(own_file, own_entry("Enregistrer sous"))
            s.check_equal(wait_for(expected_of("Enregistrer sous")), expected_of("Enregistrer sous"),
                          "the user's file is shown again")
            new_folder = own_folder + ".new"
            os.makedirs(new_folder)
            write_entry(os.path.join(new_folder, "bloc-notes.json"), own_entry("Depuis le nouveau dossier"))
            os.rename(own_folder, own_folder + ".old")
            os.rename(new_folder, own_folder)
            expected = expected_of("Depuis le nouveau dossier")
            s.check_equal(wait_for(expected), expected, "the overlay reads the file of the folder put in its place")
            write_as_an_editor_does(own_file, own_entry("Modifié dans le nouveau dossier"))
            expected = expected_of("Modifié dans le nouveau dossier")
            s.check_equal(wait_for(expected), expected, "and follows that folder's changes")
            s.shot("own-folder-replaced")

        with s.part("the folder removed, then made again"):
            shutil.rmtree(own_folder)
            s.check_equal(wait_for(shipped), shipped, "without the folder, the shipped shortcuts are back")
            os.makedirs(own_folder)
            write_entry(own_file, own_entry("Dossier refait"))
            expected = expected_of("Dossier refait")
            s.check_equal(wait_for(expected), expected, "the folder made again is read")
            s.shot("own-folder-made-again")

        with s.part("the application in front kept the focus"):
            s.check_equal(x_desktop.active_window(), notepad.window,
                          "notepad.exe is still the active window after the changes")
            s.check(program.running(), "the program is still running")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
