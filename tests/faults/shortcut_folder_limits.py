"""What the program cannot follow or read whole of the user's shortcut folder, met by the real program on a real
desktop as an ordinary user: with no inotify instance left for it (the kernel's own refusal, in a user
namespace of the program's where the limit is 0), it says so once, from the tray icon and on standard error,
and still shows a changed file and a replaced folder, looking at the folders on a timer; a folder of more files
than are read is read up to its limit, and said once."""

import json
import os
import sys

from quorvia_testing.desktop import wait_until
from quorvia_testing.scenario import Scenario
from quorvia_testing.constants import IDLE_TITLE

# A change must show within about a second; this limit only ends a wait that would never end.
CHANGE_LIMIT = 10
NO_WATCHES = "Les changements des fichiers de raccourcis ne peuvent pas être suivis"
CUT_SHORT = "Le dossier « "
# As many files as the program reads from one folder.
FILES_READ = 1000


def own_entry(description, names=("notepad.exe",), title="Mon Bloc-notes"):
    return {"app_name": title, "process_names": list(names),
            "shortcuts": [{"category": "Mes raccourcis", "items": [{"keys": "Ctrl+Maj+S", "description": description}]}]}


def write_entry(path, entry):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(entry, out, ensure_ascii=False)


def stderr_lines(program, start):
    return [line for line in program.log().splitlines() if line.startswith("quorvia : " + start)]


def main():
    if os.geteuid() == 0:
        raise SystemExit("run this as an ordinary user (tests/support/as_test_user.sh): the limits are a user's")
    without_inotify = [sys.executable, os.path.join(os.path.dirname(__file__), "..", "support", "without_inotify.py")]
    with Scenario("the user's shortcut folder beyond what can be watched or read") as s:
        own_folder = os.path.join(s.appdata, "Quorvia", "shortcuts")
        own_file = os.path.join(own_folder, "bloc-notes.json")
        program = None

        def wait_for(labels):
            wait_until(lambda: program.overlay_labels(clip=False) == labels, timeout=CHANGE_LIMIT)
            return program.overlay_labels(clip=False)

        with s.part("no inotify instance left for the program"):
            s.start_application("notepad.exe")
            write_entry(own_file, own_entry("Au départ"))
            program = s.start_program_through(without_inotify)
            expected = s.entry_labels(own_entry("Au départ"))
            s.check_equal(wait_for(expected), expected, "the user's file is read at start")
            notice = program.wait_notice(NO_WATCHES)
            s.shot("no-watches-notice")
            s.check(notice and "chaque seconde" in notice, "the tray icon says the folders are read every second",
                    f"{program.notice_texts()}")
            s.check_equal(len(stderr_lines(program, NO_WATCHES)), 1, "one line on standard error says the same")

        with s.part("a file changed while no watch is to be had"):
            write_entry(own_file + ".tmp", own_entry("Modifié sans surveillance"))
            os.replace(own_file + ".tmp", own_file)
            expected = s.entry_labels(own_entry("Modifié sans surveillance"))
            s.check_equal(wait_for(expected), expected, "the changed file shows")

        with s.part("the folder replaced while no watch is to be had"):
            write_entry(os.path.join(own_folder + ".new", "bloc-notes.json"), own_entry("Nouveau dossier"))
            os.rename(own_folder, own_folder + ".old")
            os.rename(own_folder + ".new", own_folder)
            expected = s.entry_labels(own_entry("Nouveau dossier"))
            s.check_equal(wait_for(expected), expected, "the file of the folder put in its place shows")
            s.check_equal(len(stderr_lines(program, NO_WATCHES)), 1, "the lack of watches was said once")
            s.check(program.running(), "the program still runs")
            program.stop()

        with s.part("more shortcut files than are read"):
            crowded = os.path.join(s.root, "crowded")
            folder = os.path.join(crowded, "Quorvia", "shortcuts")
            for number in range(FILES_READ + 5):
                write_entry(os.path.join(folder, f"app-{number:04d}.json"),
                            own_entry("Lu", names=[f"own-{number:04d}.exe"], title=f"Appli {number:04d}"))
            listing = [name for name in os.listdir(folder) if name.endswith(".json")]
            first, unread = listing[0][4:8], listing[FILES_READ][4:8]
            program = s.start_program_env(APPDATA=crowded)
            notice = program.wait_notice(CUT_SHORT)
            s.shot("cut-short-notice")
            s.check(notice and folder in notice and "les suivants sont ignorés" in notice,
                    "the tray icon names the folder and says the files beyond are left out", f"{program.notice_texts()}")
            s.start_application(f"own-{first}.exe")
            s.check(program.wait_labels(lambda labels: labels[:1] == [f"Appli {first}"]),
                    "the first file of the folder's listing is read")
            s.start_application(f"own-{unread}.exe")
            s.check(program.wait_labels(lambda labels: labels[:1] == [IDLE_TITLE]),
                    "a file beyond the limit is not read: its application gets the waiting message")
            s.start_application(f"own-{first}.exe")
            with open(os.path.join(folder, f"app-{first}.json"), "w", encoding="utf-8") as out:
                json.dump(own_entry("Lu", names=[f"own-{first}.exe"], title="Appli modifiée"), out)
            s.check(program.wait_labels(lambda labels: labels[:1] == ["Appli modifiée"], timeout=CHANGE_LIMIT),
                    "a file that is read follows its changes")
            s.check_equal(len(stderr_lines(program, CUT_SHORT)), 1, "the folder cut short is said once")
            program.stop()
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
