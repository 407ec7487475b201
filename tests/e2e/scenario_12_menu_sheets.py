"""Applications that no shortcut file knows show what their own menus say: Mousepad (GTK 3) and FeatherPad
(Qt), with their files taken away from a copy of the program, each show a sheet read from their menus over
the accessibility bus, with their accelerators in the files' notation (Ctrl+N, Ctrl+Maj+S), never a mnemonic
or a recent file, and the line that says where the list comes from; the shipped file of Mousepad still wins
in the program as installed."""

import os
import shutil
import subprocess
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.constants import MENU_NOTE
from quorvia_testing.scenario import Scenario

# Reading the menus takes well under a second; this limit only ends a wait that would never end.
READ_LIMIT = 20
RECENT_NAME = "notes-du-mardi.txt"


def copy_root(source_program, target_folder, without):
    """A copy of the program with its resources, without the shortcut files named."""
    source = os.path.dirname(source_program)
    os.makedirs(target_folder)
    shutil.copy2(source_program, target_folder)
    for part in ("ui", "data"):
        shutil.copytree(os.path.join(source, part), os.path.join(target_folder, part), symlinks=True)
    for name in without:
        os.remove(os.path.join(target_folder, "data", "shortcuts", name))
    return os.path.join(target_folder, os.path.basename(source_program))


def main_window(pid):
    """The application's window that the window manager lists (a toolkit also makes hidden ones), or None."""
    listed = set(x_desktop.root_property("_NET_CLIENT_LIST") or [])
    return next((window for window in x_desktop.windows_of(pid) if window in listed), None)


def start_real_application(s, command, env):
    """Starts a packaged application and returns its process once its window is in front."""
    process = s._spawn(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL, cwd=s.home)
    window = x_desktop.wait_until(lambda: main_window(process.pid), timeout=20)
    if not window:
        raise AssertionError(f"{command[0]} did not map its window")
    if not x_desktop.activate(window):
        raise AssertionError(f"{command[0]} did not come to the front")
    return process


def check_menu_sheet(s, program, title, expected_keys):
    def read():
        return program.overlay_labels(clip=False) or []

    x_desktop.wait_until(lambda: read()[-1:] == [MENU_NOTE] and read()[0] == title, timeout=READ_LIMIT)
    labels = read()
    s.check(labels[-1:] == [MENU_NOTE],
            f"{title}: the overlay ends with the line saying the list comes from the menus", f"read {labels}")
    s.check_equal(program.overlay_title(), title, f"{title}: the title is the application's name")
    for keys in expected_keys:
        s.check(keys in labels, f"{title}: the accelerator {keys} is shown", f"read {labels}")
    mnemonics = [label for label in labels
                 if label.startswith("Alt+") and len(label) == 5 and label[4].isascii() and label[4].isalnum()]
    s.check(not mnemonics, f"{title}: no mnemonic is shown", f"read {mnemonics}")
    s.check(not any(RECENT_NAME in label for label in labels), f"{title}: no recent file is shown",
            f"read {labels}")
    return labels


def main():
    with Scenario("scenario 10: sheets read from the applications' own menus") as s:
        for tool in ("mousepad", "featherpad"):
            if shutil.which(tool) is None:
                raise SystemExit(f"{tool} is missing")
        root = copy_root(s.program_path, os.path.join(s.root, "install"), ["mousepad.json"])
        env = s.program_environment()
        env["XDG_DATA_HOME"] = os.path.join(s.root, "data-home")
        recent = os.path.join(s.home, RECENT_NAME)
        with open(recent, "w") as out:
            out.write("mardi\n")

        with s.part("Mousepad (GTK 3) without its file, a recent file opened"):
            program = s.start_program_at(root)
            mousepad = start_real_application(s, ["mousepad", recent], env)
            check_menu_sheet(s, program, "Mousepad", ["Ctrl+N", "Ctrl+Maj+S", "Ctrl+Q"])
            s.shot("mousepad-menus")

        with s.part("FeatherPad (Qt) in front"):
            start_real_application(s, ["featherpad", "--standalone"], env)
            check_menu_sheet(s, program, "FeatherPad", ["Ctrl+N", "Ctrl+Maj+S", "Ctrl+Q"])
            s.shot("featherpad-menus")

        with s.part("a starter file written from FeatherPad's menus, which then wins over them"):
            done = subprocess.run([s.shortcuts_tool, "new", "--user", "--from-menus", "--delay", "0"],
                                  env=s.program_environment(), capture_output=True, timeout=60,
                                  stdin=subprocess.DEVNULL, cwd=s.home)
            written = done.stdout.decode("utf-8").strip()
            s.check(done.returncode == 0, "quorvia-shortcuts new --from-menus succeeds",
                    f"status {done.returncode}: {done.stderr.decode('utf-8', 'replace')}")
            s.check_equal(os.path.dirname(written), os.path.join(s.appdata, "Quorvia", "shortcuts"),
                          "the file is in the user's own folder")
            own = s.sheet_labels(written) if os.path.exists(written) else []
            s.check(own[:1] == ["FeatherPad"] and "Ctrl+Maj+S" in own and MENU_NOTE not in own,
                    "the file holds the menus' sheet, without the note", f"read {own}")
            x_desktop.wait_until(lambda: program.overlay_labels(clip=False) == own, timeout=READ_LIMIT)
            s.check_equal(program.overlay_labels(clip=False), own, "the overlay now shows the user's file")

        with s.part("the shipped file of Mousepad wins in the program as installed"):
            program.stop()
            program = s.start_program()
            shipped = s.shipped_sheet_labels("mousepad.json")
            x_desktop.activate(main_window(mousepad.pid))
            x_desktop.wait_until(lambda: program.overlay_labels(clip=False) == shipped, timeout=READ_LIMIT)
            read = program.overlay_labels(clip=False)
            s.check_equal(read, shipped, "the overlay shows Mousepad's shipped file, not its menus")
        return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
