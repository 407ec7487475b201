"""The installer under Wine: its pages and the uninstaller's as a user goes through them (the program's own
pictures, the sizes written the French way, the option of the preferences in full); quorvia-<version>-setup.exe /S
installs for the user alone into
%LOCALAPPDATA%\\Programs\\Quorvia with a Start-menu entry and an entry among the user's installed programs;
the installed program starts and shows its overlay; the uninstaller (/S) ends it and removes its files, its
Run value and its entries, and keeps the preferences unless /PURGE asks otherwise."""

import os
import re
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import holds_for, wait_until
from quorvia_testing.scenario import settings_bytes
from quorvia_testing.screenshot import Screenshot
from wine_scenario import ICON_COLOUR, UNINSTALL_KEY, WineScenario, crop

SHIPPED = ["quorvia.exe", "quorvia-shortcuts.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
           "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll",
           os.path.join("platforms", "qwindows.dll"),
           os.path.join("styles", "qwindowsvistastyle.dll"), os.path.join("ui", "themes", "dark.qss"),
           os.path.join("ui", "themes", "light.qss"), os.path.join("data", "shortcuts", "notepad.json"),
           "LISEZMOI.txt", "uninstall.exe"]


INSTALLER_TITLE = "Installation de Quorvia"
UNINSTALLER_TITLE = "Désinstallation de Quorvia"
# A size as the pages write it: one decimal after a comma, then the unit.
FRENCH_SIZE = r"\d+,\d (Ko|Mo|Go)"


def wizard(s, title):
    """The installer's or the uninstaller's window, whichever process shows it (NSIS's French caption of the
    uninstaller ends with a space)."""
    def find():
        return next((w for w in s.probe.windows("*") if w["visible"] and w["title"].strip() == title), None)
    return wait_until(find, timeout=60)


def wizard_gone(s, title):
    return not any(w["visible"] and w["title"].strip() == title for w in s.probe.windows("*"))


def page_controls(s, window):
    """The visible controls of the page with their texts as shown, without the accelerators' ampersands."""
    controls = [c for c in s.probe("controls", str(window["hwnd"])) if c["visible"] and c["text"]]
    for control in controls:
        control["text"] = control["text"].replace("&", "")
    return controls


def page_texts(s, window):
    return [c["text"] for c in page_controls(s, window)]


def page_control(s, window, text):
    return next((c for c in page_controls(s, window) if c["text"] == text), None)


def wait_page(s, window, predicate, what):
    """Waits until the page's visible texts satisfy predicate; the screenshot of the page is kept."""
    texts = wait_until(lambda: (lambda t: t if predicate(t) else None)(page_texts(s, window)), timeout=60)
    s.check(texts, what, f"{page_texts(s, window)}")
    s.shot(what.split(":")[0].replace(" ", "-").replace("'", "")[:40])
    return texts or []


def enabled(s, window, text):
    control = page_control(s, window, text)
    return control if control and control["enabled"] else None


def press(s, window, button):
    """Clicks a button of the page by its text, with the mouse, once it can be clicked."""
    control = wait_until(lambda: enabled(s, window, button), timeout=60)
    if not control:
        raise AssertionError(f"no button {button!r} on the page: {page_texts(s, window)}")
    x_desktop.click(control["x"] + control["width"] // 2, control["y"] + control["height"] // 2)
    x_desktop.mouse_move(1, 1)


def check_shows_icon(s, window, what):
    """The page shows the program's icon: the key's violet, exact, over a good number of pixels."""
    image = crop(Screenshot.take(), (window["x"], window["y"], window["width"], window["height"]))
    violet = bytes(ICON_COLOUR)
    count = sum(1 for i in range(0, len(image.pixels), 3) if image.pixels[i:i + 3] == violet)
    s.check(count >= 300, what, f"{count} pixels of the key's violet")


def has_text(pattern):
    return lambda texts: any(re.fullmatch(pattern, text) for text in texts)


def walk_through_the_pages(s):
    s.start_windows_program(s.installer)
    window = wizard(s, INSTALLER_TITLE)
    s.check(window, "the installer opens its window", f"{s.probe.windows('*')}")
    if not window:
        return
    wait_page(s, window, lambda texts: "Suivant >" in texts, "installer welcome page")
    check_shows_icon(s, window, "its picture is the program's own, drawn from the icon")
    press(s, window, "Suivant >")
    texts = wait_page(s, window, has_text("Espace requis : " + FRENCH_SIZE),
                      "installer folder page: the size required with a decimal comma")
    s.check(not [t for t in texts if re.search(r"\d\.\d ?(Ko|Mo|Go|KB|MB|GB)", t)],
            "no size there is written with a point",
            f"{texts}")
    s.check(has_text("Espace disponible : " + FRENCH_SIZE)(texts), "and the space left on the drive",
            f"{texts}")
    press(s, window, "Installer")
    wait_until(lambda: enabled(s, window, "Fermer"), timeout=60)
    wait_page(s, window, lambda texts: "Lancer Quorvia" in texts, "installer finish page")
    run_box = page_control(s, window, "Lancer Quorvia")
    if run_box:
        x_desktop.click(run_box["x"] + 8, run_box["y"] + run_box["height"] // 2)
    press(s, window, "Fermer")
    s.check(wait_until(lambda: wizard_gone(s, INSTALLER_TITLE), timeout=30), "the installer closes")

    s.start_windows_program(os.path.join(s.install_dir, "uninstall.exe"))
    window = wizard(s, UNINSTALLER_TITLE)
    s.check(window, "the uninstaller opens its window")
    if not window:
        return
    wait_page(s, window, lambda texts: "Suivant >" in texts, "uninstaller first page")
    check_shows_icon(s, window, "its header shows the program's icon")
    press(s, window, "Suivant >")
    texts = wait_page(s, window, has_text("Espace libéré : " + FRENCH_SIZE),
                      "uninstaller options page: the space freed with a decimal comma")
    freed = next((t for t in texts if t.startswith("Espace libéré")), "")
    s.check(freed and not freed.endswith(" 0,0 Mo"), "the space freed is the installation's real size",
            freed)
    press(s, window, "Désinstaller")
    wait_until(lambda: enabled(s, window, "Fermer"), timeout=60)
    wait_page(s, window, lambda texts: "Fermer" in texts, "uninstaller last page")
    press(s, window, "Fermer")
    s.check(wait_until(lambda: wizard_gone(s, UNINSTALLER_TITLE), timeout=30), "the uninstaller closes")
    s.check(wait_until(lambda: not os.path.exists(s.install_dir), timeout=60),
            "the uninstaller removed the installation folder")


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

        with s.part("the installer's and the uninstaller's pages"):
            walk_through_the_pages(s)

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
