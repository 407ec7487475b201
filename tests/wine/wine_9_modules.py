"""One program, several applications, under Wine: the frames of LibreOffice's modules share one window class
and their titles end with the module's name. With the scenario's own shortcut files in the user's folder (one
for the program, one for Writer and one for Calc, chosen by the end of the title; tests/wine/fixtures), a
window of soffice.exe titled "… - LibreOffice Writer" shows Writer's sheet, one titled "… - LibreOffice Calc"
Calc's."""

import os
import shutil
import sys

from wine_scenario import WineScenario

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def main():
    with WineScenario("wine 9: the modules of one program, by the end of their titles") as s:
        writer = s.reference("overlay-dark-libreoffice-writer")
        calc = s.reference("overlay-dark-libreoffice-calc")

        with s.part("the user's own files for LibreOffice"):
            own_folder = os.path.join(s.wine.unix_path(s.appdata), "Quorvia", "shortcuts")
            os.makedirs(own_folder, exist_ok=True)
            for name in os.listdir(FIXTURES):
                shutil.copy(os.path.join(FIXTURES, name), own_folder)
            s.check_equal(writer.texts(visible=True)[:1], ["LibreOffice Writer"],
                          "the rendering compared with is Writer's sheet")
            s.check_equal(calc.texts(visible=True)[:1], ["LibreOffice Calc"],
                          "the rendering compared with is Calc's sheet")

        with s.part("Writer's window"):
            s.start_application("soffice.exe", "Sans nom 1 - LibreOffice Writer")
            window, name = s.in_front()
            s.check_equal((name or "").lower(), "soffice.exe", "soffice.exe is in front")
            s.check_equal((window or {}).get("title"), "Sans nom 1 - LibreOffice Writer",
                          "its title ends with the module's name")
            program = s.start_program()
            s.check_shows(program, writer, "the overlay shows Writer's sheet")
            s.shot("writer")

        with s.part("Calc's window of the same program"):
            s.start_application("soffice.exe", "Sans nom 2 - LibreOffice Calc")
            s.check_shows(program, calc, "the overlay shows Calc's sheet")
            s.shot("calc")

        with s.part("back to Writer"):
            s.start_application("soffice.exe", "Sans nom 3 - LibreOffice Writer")
            s.check_shows(program, writer, "another Writer window shows Writer's sheet again")
            s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
