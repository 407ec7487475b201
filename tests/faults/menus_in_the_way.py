"""Applications whose accessibility tree is in the way (tests/faults/menus_standin.py): one that never answers,
one whose menu holds 100,000 items. While the program reads them, it keeps following the window in front;
the one that never answers leaves the waiting message, the endless one a sheet cut at the program's limits
that ends with the line saying where it comes from."""

import os
import subprocess
import select
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.constants import MENU_NOTE, WAITING_MESSAGE
from quorvia_testing.scenario import Scenario

# Following a window takes a fraction of a second; this limit only ends a wait that would never end.
LIMIT = 20
STANDIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "menus_standin.py")


def start_standin(s, mode):
    process = s._spawn([sys.executable, STANDIN, mode], env=s.program_environment(), stdout=subprocess.PIPE,
                       stdin=subprocess.DEVNULL)
    ready, _, _ = select.select([process.stdout], [], [], 20)
    line = process.stdout.readline().strip() if ready else b""
    if not line.isdigit():
        raise AssertionError(f"the {mode} stand-in did not map its window")
    window = int(line)
    x_desktop.wait_until(lambda: window in (x_desktop.root_property("_NET_CLIENT_LIST") or []), timeout=10)
    return window


def main():
    with Scenario("faults: applications whose menus are in the way") as s:
        notepad = s.start_application("notepad.exe")
        program = s.start_program()
        shipped = s.shipped_sheet_labels("notepad.json")

        def shows(labels):
            return x_desktop.wait_until(lambda: program.overlay_labels(clip=False) == labels, timeout=LIMIT)

        with s.part("an application that never answers"):
            silent = start_standin(s, "silent")
            s.check(x_desktop.activate(silent), "the silent application is in front", "it did not come")
            s.check(shows(["Quorvia", WAITING_MESSAGE]), "the waiting message shows while it is asked",
                    f"read {program.overlay_labels(clip=False)}")
            s.check(x_desktop.activate(notepad.window), "notepad.exe is in front again", "it did not come")
            s.check(shows(shipped), "the overlay follows notepad.exe while the other one is asked",
                    f"read {program.overlay_labels(clip=False)}")
            s.check(x_desktop.activate(silent), "the silent application is in front again", "it did not come")
            s.check(shows(["Quorvia", WAITING_MESSAGE]), "it still shows the waiting message",
                    f"read {program.overlay_labels(clip=False)}")

        with s.part("an application with 100,000 menu items"):
            # Under the same executable's name as the silent one: the front changes application in between.
            s.check(x_desktop.activate(notepad.window), "notepad.exe is in front", "it did not come")
            endless = start_standin(s, "endless")
            s.check(x_desktop.activate(endless), "the endless application is in front", "it did not come")
            expected = ["Standin", "Fichier", "Ctrl+N", "Nouveau", MENU_NOTE]
            s.check(shows(expected), "a sheet cut at the limits, the same item once, and the note",
                    f"read {program.overlay_labels(clip=False)}")
            s.check(x_desktop.activate(notepad.window), "notepad.exe is in front again", "it did not come")
            s.check(shows(shipped), "the overlay follows notepad.exe", f"read {program.overlay_labels(clip=False)}")
            s.check(program.running(), "the program still runs", program.log())
        return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
