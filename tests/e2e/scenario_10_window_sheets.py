"""The sheet for the window in front, with shortcut files of the scenario's own (an install of the program in
a folder of this run): the desktop's own sheet with nothing in front and with a desktop-type window in front
(the session says Xfce, through XDG_SESSION_DESKTOP: with XDG_CURRENT_DESKTOP=XFCE Qt loads its GTK theme, whose
accessibility bridge hides the program's tree from the screen reader here); Writer and Calc, two modules of one process (soffice.bin) told apart by their
WM_CLASS, and a dialog of Writer shown as Writer; a window of the program that is neither, shown the
program's common sheet; then the user's own files: one saved with a byte-order mark is read, one in Latin-1
is skipped, which the tray icon says once, as a screen reader reads it, and one line on standard error."""

import json
import os
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.scenario import Scenario, copy_root

CHANGE_LIMIT = 10


def sheet(title, claims, category, keys, description):
    return {"app_name": title, **claims,
            "shortcuts": [{"category": category, "items": [{"keys": keys, "description": description}]}]}


OFFICE = sheet("LibreOffice", {"process_names": ["soffice.bin"]}, "Commun", "Ctrl+Q", "Quitter")
WRITER = sheet("LibreOffice Writer", {"process_names": ["soffice.bin"],
                                      "windows": [{"class": "libreoffice-writer"}]},
               "Texte", "Ctrl+E", "Centrer")
CALC = sheet("LibreOffice Calc", {"process_names": ["soffice.bin"], "windows": [{"class": "libreoffice-calc"}]},
             "Cellules", "Ctrl+1", "Formater les cellules")
XFCE = sheet("Xfce", {"desktop": "xfce"}, "Fenêtres", "Alt+Tab", "Passer à la fenêtre suivante")
NOTEPAD = sheet("Bloc-notes", {"process_names": ["notepad.exe"]}, "Fichier", "Ctrl+S", "Enregistrer")
OWN_NOTEPAD = sheet("Mon Bloc-notes", {"process_names": ["notepad.exe"]}, "Fichier", "Ctrl+Maj+S",
                    "Enregistrer sous")
OWN_CALC = sheet("Ma Calculatrice préférée", {"process_names": ["calc.exe"]}, "Calculs", "Échap", "Effacer")
CALCULATOR = sheet("Calculatrice", {"process_names": ["calc.exe"]}, "Calculs", "Suppr", "Effacer l'entrée")


def json_text(entry):
    return json.dumps(entry, ensure_ascii=False, indent=2) + "\n"


def main():
    with Scenario("scenario 10: the sheet for the window in front") as s:
        program_copy = copy_root(s.program_path, os.path.join(s.root, "install"))
        shipped = os.path.join(os.path.dirname(program_copy), "data", "shortcuts")
        for name in os.listdir(shipped):
            os.remove(os.path.join(shipped, name))
        for name, entry in (("office.json", OFFICE), ("writer.json", WRITER), ("calc.json", CALC),
                            ("xfce.json", XFCE), ("notepad.json", NOTEPAD), ("calculatrice.json", CALCULATOR)):
            with open(os.path.join(shipped, name), "w", encoding="utf-8") as out:
                out.write(json_text(entry))
        expected = {name: s.entry_labels(entry) for name, entry in
                    (("office", OFFICE), ("writer", WRITER), ("calc", CALC), ("xfce", XFCE),
                     ("notepad", NOTEPAD), ("own notepad", OWN_NOTEPAD), ("calculator", CALCULATOR))}
        program = None

        def shows(name, what):
            labels = expected[name]
            x_desktop.wait_until(lambda: program.overlay_labels(clip=False) == labels, timeout=CHANGE_LIMIT)
            s.check_equal(program.overlay_labels(clip=False), labels, what)

        with s.part("nothing in front: the desktop's own sheet"):
            s.check_equal(x_desktop.active_window(), 0, "no window is active")
            program = s.start_program_at(program_copy, XDG_SESSION_DESKTOP="xfce")
            shows("xfce", "the overlay shows the sheet of the session's desktop, Xfce")
            s.shot("nothing-in-front")

        with s.part("two modules of one program"):
            writer = s.start_application("soffice.bin", "Sans nom 1 - LibreOffice Writer",
                                         options=["--class", "libreoffice,libreoffice-writer"])
            shows("writer", "Writer's window (WM_CLASS libreoffice-writer) shows Writer's sheet")
            s.shot("writer")
            s.start_application("soffice.bin", "Sans nom 2 - LibreOffice Calc",
                                options=["--class", "libreoffice,libreoffice-calc"])
            shows("calc", "Calc's window of the same process shows Calc's sheet")
            s.start_application("soffice.bin", "Imprimer",
                                options=["--class", "soffice,Soffice", "--transient-for", str(writer.window)])
            shows("writer", "a dialog of Writer's window (WM_CLASS soffice) shows Writer's sheet")
            s.start_application("soffice.bin", "Centre de démarrage LibreOffice",
                                options=["--class", "libreoffice,libreoffice-startcenter"])
            shows("office", "a window of no module shows the program's common sheet")

        with s.part("a desktop-type window in front"):
            background = s.start_application("xfdesktop", "Bureau", options=["--desktop"])
            s.check_equal(x_desktop.active_window(), background.window, "the desktop's window is active")
            shows("xfce", "the desktop's window in front shows the desktop's sheet")
            s.shot("desktop-window")
            program.stop()

        with s.part("the user's own files, as Windows' Notepad saves them"):
            own_folder = os.path.join(s.appdata, "Quorvia", "shortcuts")
            os.makedirs(own_folder)
            with open(os.path.join(own_folder, "notepad.json"), "wb") as out:
                out.write(b"\xef\xbb\xbf" + json_text(OWN_NOTEPAD).replace("\n", "\r\n").encode("utf-8"))
            with open(os.path.join(own_folder, "calc.json"), "wb") as out:
                out.write(json_text(OWN_CALC).encode("latin-1"))
            s.start_application("notepad.exe", "Sans titre - Bloc-notes")
            program = s.start_program_at(program_copy, XDG_SESSION_DESKTOP="xfce")
            shows("own notepad", "a file saved as UTF-8 with a byte-order mark is read")
            notice = program.wait_notice("Fichier de raccourcis ignoré")
            s.shot("latin-1-refused")
            told = "Fichier de raccourcis ignoré : calc.json, ligne 2 : ce n'est pas de l'UTF-8"
            s.check_equal(notice, told, "the tray icon names the file skipped and its first problem")
            s.start_application("calc.exe", "Calculatrice")
            shows("calculator", "the file in Latin-1 is skipped: the shipped sheet stays")
            lines = [line for line in program.log().splitlines() if "Fichier de raccourcis ignoré" in line]
            s.check_equal(lines, ["quorvia : " + told], "one line on standard error")
            program.stop()

    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
