"""The installer under Wine: quorvia-<version>-setup.exe /S installs for the user alone into
%LOCALAPPDATA%\\Programs\\Quorvia with a Start-menu entry and an entry among the user's installed programs;
the installed program starts and shows its overlay; the uninstaller (/S) ends it and removes its files, its
Run value and its entries, and keeps the preferences unless /PURGE asks otherwise."""

import os
import sys

from quorvia_testing.desktop import holds_for, wait_until
from quorvia_testing.scenario import settings_bytes
from wine_scenario import UNINSTALL_KEY, WineScenario

SHIPPED = ["quorvia.exe", "quorvia-shortcuts.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
           "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll",
           os.path.join("platforms", "qwindows.dll"),
           os.path.join("styles", "qwindowsvistastyle.dll"), os.path.join("ui", "themes", "dark.qss"),
           os.path.join("ui", "themes", "light.qss"), os.path.join("data", "shortcuts", "notepad.json"),
           "uninstall.exe"]


def install(s):
    result = s.wine.run(s.installer, "/S", timeout=120, check=False)
    s.check_equal(result.returncode, 0, "the silent installer ends with status 0")
    missing = [name for name in SHIPPED if not os.path.isfile(os.path.join(s.install_dir, name))]
    s.check_equal(missing, [], f"the program's files are in {s.local_appdata}\\Programs\\Quorvia")


def uninstall(s, *options):
    """Runs the uninstaller silently; it copies itself away and goes on in the background, so this waits
    until the installation folder is gone."""
    result = s.wine.run(os.path.join(s.install_dir, "uninstall.exe"), "/S", *options, timeout=60, check=False)
    s.check_equal(result.returncode, 0, "the silent uninstaller starts with status 0")
    left = os.listdir(s.install_dir) if os.path.exists(s.install_dir) else []
    return s.check(wait_until(lambda: not os.path.exists(s.install_dir), timeout=60),
                   "the installation folder goes away", f"left: {left}")


def main():
    with WineScenario("wine 6: installer and uninstaller") as s:
        if not s.installer or not os.path.isfile(s.installer):
            raise SystemExit(f"the installer {s.installer} is missing: build it (make windows)")
        installed_exe = s.local_appdata + r"\Programs\Quorvia\quorvia.exe"

        with s.part("silent installation"):
            install(s)
            s.check(os.path.isfile(s.start_menu_entry), "the Start menu has a Quorvia entry")
            entry = s.wine.registry_values(UNINSTALL_KEY) or {}
            s.check_equal(entry.get("DisplayName"), ("REG_SZ", "Quorvia"),
                          "the user's installed programs list \"Quorvia\" (HKCU ...\\Uninstall\\Quorvia)")
            s.check_equal(entry.get("UninstallString"),
                          ("REG_SZ", '"' + s.local_appdata + r'\Programs\Quorvia\uninstall.exe"'),
                          "with the uninstaller to remove it")
            s.check_equal(entry.get("QuietUninstallString"),
                          ("REG_SZ", '"' + s.local_appdata + r'\Programs\Quorvia\uninstall.exe" /S'),
                          "and its silent form")
            s.check_equal(s.probe.run_value().get("exists"), False, "installing writes no Run value by itself")

        with s.part("the installed program"):
            s.start_application("inconnu.exe")
            program = s.start_program(s.wine.unix_path(installed_exe))
            s.click_window_of("inconnu.exe")
            s.check_shows(program, s.reference("overlay-dark-idle"),
                          "it shows its overlay with the waiting message")
            s.check_equal(s.probe.run_value().get("raw"), '"' + installed_exe + '"\0',
                          "its Run value names the installed quorvia.exe")
            target = program.drag_overlay((-100, -100))
            preferences = settings_bytes("dark", target, True)
            s.check(wait_until(lambda: s.read_config() == preferences), "a drag writes the user's preferences")

        with s.part("silent uninstallation, the program still running"):
            uninstall(s)
            s.check(program.wait_exit(timeout=20) is not None, "the uninstaller ends the running program")
            s.check(wait_until(lambda: not s.probe.run_value().get("exists")), "the Run value is gone",
                    f"{s.probe.run_value()}")
            s.check(not os.path.exists(s.start_menu_entry), "the Start-menu entry is gone")
            s.check(wait_until(lambda: s.wine.registry_values(UNINSTALL_KEY) is None),
                    "the installed-programs entry is gone")
            # The preferences would go right after the entry, the uninstaller's last step for the program.
            s.check(holds_for(lambda: s.read_config() == preferences, 2.0),
                    "the preferences (config.json) stay, unchanged")

        with s.part("uninstallation with /PURGE"):
            install(s)
            uninstall(s, "/PURGE")
            s.check(wait_until(lambda: s.read_config() is None), "/PURGE also removes config.json")
            # The uninstaller removes the file, then the folder: the check waits for both.
            folder = os.path.dirname(s.config_file)
            s.check(wait_until(lambda: not os.path.exists(folder)), "and its Quorvia folder")
        s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
