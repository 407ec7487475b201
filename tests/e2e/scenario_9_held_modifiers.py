"""The shortcuts of the keys held: Ctrl held in the application in front narrows the overlay to its Ctrl
shortcuts and the release brings the whole list back; Ctrl and Maj narrow it further; ordinary typing, text
and quick shortcuts, reaches the application unchanged and narrows nothing; shown only while a modifier is
held, the overlay comes with the held keys' rows and goes at their release, the tray icon still shows it by
hand, and the application in front keeps the focus throughout. Keys are pressed through XTEST (xdotool), the
X11 input path."""

import subprocess
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing import screen_reader
from quorvia_testing.constants import DISPLAYS, STEADY
from quorvia_testing.desktop import holds_for, wait_until
from quorvia_testing.scenario import Scenario, settings_bytes

# X11's modifier state bits, and the keysyms of the modifier keys themselves.
SHIFT = 0x1
CONTROL = 0x4
MODIFIER_KEYSYMS = range(0xffe1, 0xffef)

# Typed at a typist's pace (xdotool's delays between keys, in milliseconds): a capital letter, then two
# shortcuts with their modifiers held as long as a quick user holds them.
TEXT = "Bonjour le monde"
TEXT_DELAY_MS = 60
SHORTCUTS = ["ctrl+s", "ctrl+shift+z"]
SHORTCUTS_DELAY_MS = 150
EXPECTED_SHORTCUTS = ["Ctrl+S", "Ctrl+Maj+Z"]


def typed(events):
    """The text and the shortcuts the presses make: a letter pressed with Ctrl is a shortcut."""
    text, shortcuts = "", []
    for kind, keysym, state, _ in events:
        if kind != "press" or keysym in MODIFIER_KEYSYMS or not 0x20 <= keysym <= 0x7e:
            continue
        if state & CONTROL:
            shortcuts.append("Ctrl+" + ("Maj+" if state & SHIFT else "") + chr(keysym).upper())
        else:
            text += chr(keysym)
    return text, shortcuts


def longest_unchanged_hold(events):
    """The longest time, in milliseconds, that a set of modifier keys stayed down unchanged, as the
    application's own events tell."""
    down, since, longest = set(), None, 0
    for kind, keysym, _, time in events:
        if keysym not in MODIFIER_KEYSYMS:
            continue
        if down:
            longest = max(longest, time - since)
        if kind == "press":
            down.add(keysym)
        else:
            down.discard(keysym)
        since = time
    return longest


def main():
    with Scenario("scenario 9: the shortcuts of the keys held") as s:
        vlc = s.shipped_file("vlc.json")
        whole = s.sheet_labels(vlc)
        ctrl = s.sheet_labels(vlc, "Ctrl")
        ctrl_maj = s.sheet_labels(vlc, "Ctrl+Maj")
        app = s.start_application("vlc", "VLC (démo)", record_keys=True)
        program = s.start_program()

        def shows(labels):
            return lambda: program.overlay_labels(clip=False) == labels

        s.check(wait_until(shows(whole)), "the overlay shows VLC's whole list",
                f"{program.overlay_labels(clip=False)}")

        with s.part("holding Ctrl"):
            x_desktop.key_down("Control_L")
            s.check(wait_until(shows(ctrl)), "Ctrl held narrows the list to the shortcuts made with Ctrl",
                    f"{program.overlay_labels(clip=False)}")
            s.check_equal(program.overlay_title(), "VLC media player · Ctrl", "the title names the held key")
            s.check_equal(x_desktop.active_window(), app.window, "the application keeps the focus")
            s.shot("ctrl-held")
            x_desktop.key_down("Shift_L")
            s.check(wait_until(shows(ctrl_maj)), "Maj held with it narrows it further",
                    f"{program.overlay_labels(clip=False)}")
            s.check_equal(program.overlay_title(), "VLC media player · Ctrl+Maj", "the title names both keys")
            s.shot("ctrl-maj-held")
            x_desktop.key_up("Shift_L")
            s.check(wait_until(shows(ctrl)), "Maj let go: Ctrl's shortcuts again")
            x_desktop.key_up("Control_L")
            s.check(wait_until(shows(whole)), "at the release the whole list is back")

        with s.part("ordinary typing"):
            title = screen_reader.overlay(program.pid).find("label")
            received = len(app.keys_received())
            titles, reads = set(), 0
            typing = subprocess.Popen(
                ["sh", "-c", f"xdotool type --delay {TEXT_DELAY_MS} '{TEXT}' && "
                             f"xdotool key --delay {SHORTCUTS_DELAY_MS} {' '.join(SHORTCUTS)}"])
            while typing.poll() is None:  # the title, read as fast as the bus answers, all along the typing
                titles.add(title.name)
                reads += 1
            s.check_equal(typing.wait(), 0, "xdotool typed")
            s.check(holds_for(lambda: title.name == "VLC media player", STEADY),
                    "the title stays the application's name after the typing")
            s.check_equal(titles, {"VLC media player"}, "the list was never narrowed during the typing")
            events = app.keys_received()[received:]
            text, shortcuts = typed(events)
            s.check_equal(text, TEXT, "the text reached the application unchanged")
            s.check_equal(shortcuts, EXPECTED_SHORTCUTS, "and so did the shortcuts")
            s.check_equal(sum(1 for kind, *_ in events if kind == "press"),
                          sum(1 for kind, *_ in events if kind == "release"), "every key pressed was released")
            s.note(f"title read {reads} times during the typing; modifiers stayed unchanged "
                   f"{longest_unchanged_hold(events)} ms at most")
            s.check(wait_until(shows(whole)), "the whole list is shown after it")

        with s.part("shown only while a modifier is held"):
            program.pick_from_tray_menu("Paramètres")
            window = wait_until(lambda: screen_reader.settings_window(program.pid))
            selector = window and next((item for item in window.descendants()
                                        if item.role == "combo box" and item.name in DISPLAYS), None)
            s.check(selector is not None and selector.name == DISPLAYS[0],
                    "the settings window offers the overlay display, \"En permanence\"")
            program.click_accessible(selector)
            program.pick_from_popup(DISPLAYS, DISPLAYS[1])
            s.check(wait_until(lambda: not program.overlay_visible()), "choosing it hides the overlay at once")
            s.check(wait_until(lambda: s.read_config() == settings_bytes("dark", None, True,
                                                                         "while_modifier_held")),
                    "config.json holds \"while_modifier_held\"", f"{s.read_config()!r}")
            program.click_accessible(window.find("push button", "Fermer"))
            s.check(x_desktop.activate(app.window), "the application is in front again")

            x_desktop.key_down("Control_L")
            s.check(wait_until(program.overlay_visible), "Ctrl held shows the overlay")
            s.check(wait_until(shows(ctrl)), "with the shortcuts made with Ctrl")
            s.check_equal(x_desktop.active_window(), app.window, "the application keeps the focus")
            s.shot("shown-while-held")
            x_desktop.key_up("Control_L")
            s.check(wait_until(lambda: not program.overlay_visible()), "the release hides it again")

            program.click_tray()
            s.check(wait_until(program.overlay_visible), "a click on the tray icon still shows it")
            s.check(wait_until(shows(whole)), "with the whole list")
            x_desktop.activate(app.window)
            x_desktop.key_down("Control_L")
            s.check(wait_until(shows(ctrl)), "Ctrl held narrows it")
            x_desktop.key_up("Control_L")
            s.check(wait_until(shows(whole)), "and the release widens it")
            s.check(holds_for(program.overlay_visible, STEADY), "shown by hand, it stays after the release")
            program.click_tray()
            s.check(wait_until(lambda: not program.overlay_visible()), "a second click hides it")

        with s.part("the choice holds at the next start"):
            program.stop()
            program = s.start_program(overlay_shown=False)
            s.check(holds_for(lambda: not program.overlay_visible(), STEADY), "the overlay starts hidden")
            x_desktop.activate(app.window)
            x_desktop.key_down("Control_L")
            s.check(wait_until(program.overlay_visible), "Ctrl held shows it")
            s.check(wait_until(shows(ctrl)), "with the shortcuts made with Ctrl")
            x_desktop.key_up("Control_L")
            s.check(wait_until(lambda: not program.overlay_visible()), "the release hides it")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
