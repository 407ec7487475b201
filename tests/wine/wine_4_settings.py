"""The settings window under Wine: "Paramètres" in the tray menu opens it in front with the Windows wording of
the launch-at-login box; "Clair" restyles the overlay and the settings window at once and writes
"theme": "light"; clearing the box removes the Run value and ticking it writes it again."""

import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.constants import THEMES
from quorvia_testing.scenario import settings_bytes
from quorvia_testing.screenshot import Screenshot
from wine_scenario import WineScenario, crop, differing_pixels, side_by_side

BOX_TEXT = "Lancer QuorviaApp au démarrage de Windows"


def widget_rect(window, item):
    """A widget's rectangle on the screen, from its place in the rendering and the window's client area."""
    x, y, width, height = item["rect"]
    return (window["client_x"] + x, window["client_y"] + y, width, height)


def click_widget(window, item):
    x, y, width, height = widget_rect(window, item)
    x_desktop.click(x + width // 2, y + height // 2)
    x_desktop.mouse_move(1, 1)


def region_matches(s, window, reference, item, what):
    """The widget's pixels on the screen are those of the rendering."""
    def same():
        return differing_pixels(crop(Screenshot.take(), widget_rect(window, item)),
                                reference.region(item["rect"])) == 0

    matched = bool(wait_until(same, timeout=10))
    detail = ""
    if not matched:
        screen = crop(Screenshot.take(), widget_rect(window, item))
        s.shot(f"{item['kind'].replace(' ', '-')}-vs-{reference.name}",
               side_by_side(screen, reference.region(item["rect"])))
        detail = (f"{differing_pixels(screen, reference.region(item['rect']))} pixels differ from the rendering "
                  f"{reference.name}")
    return s.check(matched, what, detail)


def background_strip(reference):
    """A strip of the settings window's own background, in the window: below the box, beside the button."""
    box = reference.widget("check box")["rect"]
    close = reference.widget("push button", "Fermer")["rect"]
    top = box[1] + box[3] + 4
    return [20, top, close[0] - 30, close[1] + close[3] - top]


def main():
    with WineScenario("wine 4: the settings window") as s:
        dark_ticked = s.reference("settings-dark-ticked")
        light_ticked = s.reference("settings-light-ticked")
        light_cleared = s.reference("settings-light-cleared")
        notepad_dark = s.reference("overlay-dark-notepad.exe")
        notepad_light = s.reference("overlay-light-notepad.exe")
        box = dark_ticked.widget("check box")
        title = dark_ticked.widget("label", "Paramètres")
        combo = dark_ticked.widget("combo box")
        close = dark_ticked.widget("push button", "Fermer")
        indicator = dict(box, rect=box["rect"][:2] + [18, box["rect"][3]])

        with s.part("\"Paramètres\" from the tray menu"):
            s.start_notepad()
            program = s.start_program()
            s.click_window_of("notepad.exe")
            s.check_shows(program, notepad_dark, "notepad.exe in front: its shortcuts, dark")
            program.pick_from_tray_menu("Paramètres")
            window = wait_until(program.settings_window)
            s.check(window, "the settings window \"Paramètres — Quorvia\" opens", f"{program.windows()}")
            s.check_equal((window["client_width"], window["client_height"]), (350, 400),
                          "its client area is 350x400")
            s.check(wait_until(lambda: (s.in_front()[0] or {}).get("hwnd") == window["hwnd"]),
                    "it is the window in front", f"in front: {s.in_front()[0]}")
            s.check(x_desktop.holds_for(lambda: program.shows(notepad_dark), 1.0),
                    "the program's own window in front leaves the overlay as it was")
            s.check_equal((box["text"], box["checked"]), (BOX_TEXT, True),
                          "the rendering reads the Windows wording of the box, ticked")
            s.check_equal(combo["text"], "Sombre", "and \"Sombre\" in the theme selector")
            region_matches(s, window, dark_ticked, title, "the window shows the title \"Paramètres\" as rendered")
            region_matches(s, window, dark_ticked, box, "it shows the box and its text as rendered")
            s.shot("settings-dark")

        with s.part("choosing \"Clair\""):
            known = program.known_windows()
            click_widget(window, combo)
            program.pick_from_popup(known, THEMES, "Clair")
            s.check_shows(program, notepad_light, "the overlay turns light at once, with the same content")
            strip = background_strip(light_ticked)
            s.check(strip[2] > 0 and strip[3] > 0, "the rendering has background between the box and the button",
                    f"{strip}")
            screen_strip = widget_rect(window, {"rect": strip})
            light_strip = light_ticked.region(strip)
            s.check(differing_pixels(dark_ticked.region(strip), light_strip),
                    "the dark and light renderings of that strip differ")
            s.check(wait_until(lambda: differing_pixels(crop(Screenshot.take(), screen_strip), light_strip) == 0),
                    "the settings window turns light too (its background as rendered light)")
            region_matches(s, window, light_ticked, box, "its box is drawn in the light theme")
            s.check_equal(s.read_config(), settings_bytes("light", None, True),
                          "config.json holds \"theme\": \"light\"")
            s.shot("settings-light")

        with s.part("launch at login"):
            s.check(s.probe.run_value().get("exists"), "the Run value was written at start-up")
            click_widget(window, box)
            s.check(wait_until(lambda: not s.probe.run_value().get("exists")),
                    "clearing the box removes the Run value", f"{s.probe.run_value()}")
            s.check(s.probe.run_value().get("key_exists"), "the Run key itself stays")
            s.check_equal(s.read_config(), settings_bytes("light", None, False), "config.json holds false")
            # The click gave the box the keyboard focus, whose dotted frame runs round its text: the
            # indicator alone is compared.
            cleared_box = light_cleared.region(indicator["rect"])
            s.check(differing_pixels(cleared_box, light_ticked.region(indicator["rect"])),
                    "the renderings of the ticked and the cleared box differ")
            region_matches(s, window, light_cleared, indicator, "the box shows cleared")
            click_widget(window, box)
            expected = '"' + s.wine.windows_path(s.folder) + '\\quorvia.exe"\0'
            s.check(wait_until(lambda: s.probe.run_value().get("raw") == expected),
                    "ticking it writes the Run value again", f"{s.probe.run_value()}")
            s.check_equal(s.probe.run_value().get("type_name"), "REG_SZ", "as a REG_SZ")
            s.check_equal(s.read_config(), settings_bytes("light", None, True), "config.json holds true")
            region_matches(s, window, light_ticked, indicator, "the box shows ticked")

        with s.part("\"Fermer\""):
            click_widget(window, close)
            s.check(wait_until(lambda: program.settings_window() is None), "\"Fermer\" hides the settings window")
            s.check(program.running(), "the program goes on")
        s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
