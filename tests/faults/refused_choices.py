"""Choices the system refuses, and places the program cannot trust, met by the real program on a real desktop
as an ordinary user (root would write into read-only folders): a refused choice goes back on screen, the
store keeps what is in effect, and the user hears of it from the tray icon; hostile shortcut folders, a
replaced or unnamable executable and a missing home change nothing else."""

import os
import shutil
import stat
import subprocess
import sys

from quorvia_testing import screen_reader
from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.scenario import Scenario, copy_root, settings_bytes
from quorvia_testing.screenshot import Screenshot
from quorvia_testing.constants import THEMES


def open_settings(s, program):
    program.pick_from_tray_menu("Paramètres")
    window = wait_until(lambda: screen_reader.settings_window(program.pid))
    if not window:
        raise AssertionError("the settings window did not open")
    return window


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def overlay_luminance(program):
    """The mean luminance of the overlay's top half (a notice from the tray may cover its bottom)."""
    info = program.overlay_info()
    return Screenshot.take().luminance((info["x"], info["y"], info["width"], info["height"] // 2))


def main():
    if os.geteuid() == 0:
        raise SystemExit("run this as an ordinary user (tests/support/as_test_user.sh): root ignores permissions")
    with Scenario("refused choices and hostile surroundings") as s:
        s.start_application("notepad.exe")
        settings_folder = os.path.dirname(s.config_file)
        autostart_folder = os.path.dirname(s.autostart_entry)

        with s.part("a theme that cannot be saved"):
            write(s.config_file, settings_bytes("dark", None, True))
            program = s.start_program()
            program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"])
            dark = overlay_luminance(program)
            os.chmod(settings_folder, 0o555)
            window = open_settings(s, program)
            combo = window.find("combo box")
            program.click_accessible(combo)
            program.pick_from_popup(THEMES, "Clair")
            notice = program.wait_notice("Le thème n'a pas pu être enregistré")
            s.shot("theme-refused")
            s.check(notice, "the tray icon says that the theme could not be saved", f"{program.notice_texts()}")
            s.check(wait_until(lambda: combo.name == "Sombre"), "the list goes back to \"Sombre\"", combo.name)
            s.check(abs(overlay_luminance(program) - dark) < 10, "the overlay stays dark")
            s.check_equal(s.read_config(), settings_bytes("dark", None, True), "config.json is unchanged")
            s.check("quorvia : Le thème n'a pas pu être enregistré" in program.log(), "one line on standard error",
                    program.log())

        with s.part("a startup entry that cannot be removed"):
            os.chmod(settings_folder, 0o755)
            s.check(os.path.isfile(s.autostart_entry), "the entry was written at start-up")
            os.chmod(autostart_folder, 0o555)
            box = window.find("check box")
            program.click_accessible(box)
            notice = program.wait_notice("Le lancement automatique de Quorvia n'a pas pu être désactivé")
            s.check(notice, "the tray icon says that launching at login could not be turned off",
                    f"{program.notice_texts()}")
            s.check(wait_until(box.checked), "the box is ticked again")
            s.check(os.path.isfile(s.autostart_entry), "the entry is still there")
            s.check_equal(s.read_config(), settings_bytes("dark", None, True), "config.json still says true")
            os.chmod(autostart_folder, 0o755)
            # A choice that then succeeds writes what the user sees, not the refused one.
            program.click_accessible(combo)
            program.pick_from_popup(THEMES, "Clair")
            s.check(wait_until(lambda: s.read_config() == settings_bytes("light", None, True)),
                    "the next successful save writes what is on screen", f"{s.read_config()!r}")
            program.stop()

        with s.part("an install folder whose name is not UTF-8"):
            latin1 = os.fsdecode(os.path.join(os.fsencode(s.root), b"caf\xe9"))
            copy = copy_root(s.program_path, latin1)
            write(s.config_file, settings_bytes("dark", None, False))
            program = s.start_program_at(copy)
            program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"])
            box = open_settings(s, program).find("check box")
            program.click_accessible(box)
            notice = program.wait_notice("Le lancement automatique de Quorvia n'a pas pu être activé")
            s.check(notice, "the tray icon says that launching at login could not be turned on",
                    f"{program.notice_texts()}")
            s.check(wait_until(lambda: not box.checked()), "the box is cleared again")
            s.check(not os.path.exists(s.autostart_entry), "no entry was written")
            s.check_equal(s.read_config(), settings_bytes("dark", None, False), "config.json still says false")
            program.stop()

        with s.part("the executable replaced, then removed, while the program runs"):
            copy = copy_root(s.program_path, os.path.join(s.root, "upgrade"))
            write(s.config_file, settings_bytes("dark", None, False))
            program = s.start_program_at(copy)
            program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"])
            # What a package upgrade does: the old file goes, a new one takes its name.
            os.remove(copy)
            shutil.copy2(s.program_path, copy)
            box = open_settings(s, program).find("check box")
            program.click_accessible(box)
            s.check(wait_until(lambda: os.path.isfile(s.autostart_entry)), "ticking writes the entry")
            exec_line = ""
            if os.path.isfile(s.autostart_entry):
                with open(s.autostart_entry, encoding="utf-8") as entry:
                    exec_line = next((l for l in entry.read().splitlines() if l.startswith("Exec=")), "")
            s.check_equal(exec_line, f'Exec="{copy}"', "it names the program's path, not the deleted file")
            program.click_accessible(box)
            s.check(wait_until(lambda: not os.path.exists(s.autostart_entry)), "clearing removes it")
            os.remove(copy)
            program.click_accessible(box)
            notice = program.wait_notice("Le lancement automatique de Quorvia n'a pas pu être activé")
            s.check(notice, "with the file gone, turning it on is refused and said", f"{program.notice_texts()}")
            s.check(not os.path.exists(s.autostart_entry), "and no entry names a missing file")
            s.check(wait_until(lambda: not box.checked()), "the box is cleared again")
            program.stop()

        with s.part("a hostile shortcut folder"):
            copy = copy_root(s.program_path, os.path.join(s.root, "hostile"))
            shortcuts = os.path.join(os.path.dirname(copy), "data", "shortcuts")
            os.mkfifo(os.path.join(shortcuts, "x.json"))
            os.symlink("/dev/zero", os.path.join(shortcuts, "y.json"))
            os.symlink("/dev/urandom", os.path.join(shortcuts, "z.json"))
            with open(os.path.join(shortcuts, "sparse.json"), "wb") as sparse:
                sparse.truncate(5 << 30)
            write(os.path.join(shortcuts, os.fsdecode(b"caf\xe9.json")),
                  b'{"app_name": "<img src=\'/dev/zero\'> caf\\u00e9", "process_names": ["cafe.exe"]}')
            # start_program gives up after 20 s: a start stuck on the FIFO fails here.
            program = s.start_program_at(copy)
            s.check(program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"]),
                    "the program starts and shows the application in front")
            s.start_application("cafe.exe")
            s.check(program.wait_labels(lambda labels: labels[:1] == ["<img src='/dev/zero'> café"]),
                    "a file whose name is not UTF-8 is read, and its markup shown as text")
            s.check(program.running(), "the program still runs")
            program.stop()

        with s.part("a home folder that does not exist"):
            missing_home = os.path.join(s.root, "nobody", "home")
            program = s.start_program_env(HOME=missing_home, APPDATA=None, XDG_CONFIG_HOME=None)
            program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"])
            window = open_settings(s, program)
            combo = window.find("combo box")
            program.click_accessible(combo)
            program.pick_from_popup(THEMES, "Clair")
            s.check(program.wait_notice("Le thème n'a pas pu être enregistré"), "the choice is refused and said")
            s.check(not os.path.exists(os.path.join(s.root, "nobody")), "no folder was made for a missing home")
            s.check(not os.listdir(s.home), "nothing was written in the working folder")
            program.stop()

        with s.part("a display that does not answer"):
            taken = {name[1:] for name in os.listdir("/tmp/.X11-unix")} if os.path.isdir("/tmp/.X11-unix") else set()
            unused = next(n for n in range(700, 1000) if str(n) not in taken)
            env = s.program_environment()
            env["DISPLAY"] = f":{unused}"
            done = subprocess.run([s.program_path], env=env, capture_output=True, timeout=30)
            lines = done.stderr.decode("utf-8", "replace").strip().splitlines()
            s.check_equal(done.returncode, 1, "the program ends with status 1")
            s.check_equal(lines, [f"quorvia : impossible d'afficher les fenêtres : l'écran X11 « :{unused} » "
                                  "(DISPLAY) ne répond pas."], "with one clear line in French")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
