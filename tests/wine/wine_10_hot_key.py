"""The global shortcut under Wine, the way the program binds it (the system's hot keys) and hands the keyboard
over, seen through a probe that does what the search does: with Wine's notepad.exe in front, Ctrl+Alt+Maj+K
typed through the X server (the way a keyboard reaches Wine) reaches the probe once per press; a frameless
tool window of its own, made never to take the keyboard by itself as the overlay is, then takes it and
receives what is typed; Escape gives the keyboard back to notepad.exe; ten times over. notepad.exe then
receives what is typed and has received nothing typed before. A second program binding the same combination
finds it taken."""

import json
import os
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from wine_scenario import WineScenario

COMBINATION = "Ctrl+Alt+Maj+K"
XDOTOOL_COMBINATION = "ctrl+alt+shift+k"
ROUNDS = 10


class HotKeyProbe:
    """The probe's JSON lines, read from the file its output goes to."""

    def __init__(self, scenario, label):
        self.path = os.path.join(scenario.shots, f"{label}.log")
        with open(self.path, "w") as log:
            self.process = scenario._spawn(["wine", scenario.hot_key_probe_path, COMBINATION], stdout=log,
                                           stderr=log)

    def lines(self):
        found = []
        with open(self.path, encoding="utf-8", errors="replace") as log:
            for line in log:
                try:
                    found.append(json.loads(line))
                except ValueError:
                    pass
        return found

    def wait(self, predicate, timeout=15):
        found = []
        wait_until(lambda: found.extend(line for line in self.lines() if predicate(line)) or found,
                   timeout=timeout)
        return found[-1] if found else None

    def told(self, key):
        return [line[key] for line in self.lines() if key in line]


def main():
    with WineScenario("wine 9: the global shortcut and the keyboard handed over") as s:
        if not s.check(s.hot_key_probe_path is not None and os.path.exists(s.hot_key_probe_path),
                       "the hot key probe is built", f"{s.hot_key_probe_path!r}"):
            return s.exit_status()

        with s.part("notepad.exe in front, the combination bound"):
            s.start_notepad()
            notepad = s.probe.windows("notepad.exe")[0]
            probe = HotKeyProbe(s, "hot-key-probe")
            line = probe.wait(lambda line: "binding" in line)
            s.check_equal((line or {}).get("binding"), "bound", f"{COMBINATION} is bound with the system's hot keys")
            s.click_window_of("notepad.exe")
            s.check(s.wait_in_front("notepad.exe"), "notepad.exe is in front")

        with s.part("the combination pressed, the keyboard taken and given back, again and again"):
            for round_number in range(1, ROUNDS + 1):
                x_desktop.run("xdotool", "key", "--clearmodifiers", XDOTOOL_COMBINATION)
                line = probe.wait(lambda line: line.get("pressed") == round_number)
                if not s.check(line is not None and line.get("keyboard") is True,
                               f"press {round_number} reaches the route, and the tool window takes the keyboard",
                               f"the probe told {probe.lines()[-3:]}"):
                    break
                x_desktop.run("xdotool", "type", "--delay", "40", "ab")
                s.check(wait_until(lambda: probe.told("typed") == ["a", "b"] * round_number, timeout=10),
                        "what is typed goes to the tool window", f"typed {probe.told('typed')}")
                x_desktop.run("xdotool", "key", "Escape")
                s.check(wait_until(lambda: probe.told("given_back") == [True] * round_number, timeout=10),
                        "Escape gives the keyboard back", f"given back {probe.told('given_back')}")
                s.check(s.wait_in_front("notepad.exe"), "notepad.exe is in front again")
            s.check_equal(probe.told("pressed"), list(range(1, ROUNDS + 1)), "each press is told once")

        with s.part("typing into notepad.exe again"):
            x_desktop.run("xdotool", "type", "--delay", "40", "Quorvia")
            s.check(wait_until(lambda: s.probe("text", notepad["hwnd"])["text"] == "Quorvia", timeout=10),
                    "notepad.exe receives what is typed after, and received neither the combination nor what "
                    "was typed into the tool window", f"it holds {s.probe('text', notepad['hwnd'])['text']!r}")

        with s.part("the combination held by another program"):
            second = HotKeyProbe(s, "hot-key-probe-second")
            line = second.wait(lambda line: "binding" in line)
            s.check_equal((line or {}).get("binding"), "taken_elsewhere",
                          "a second program binding the same combination finds it taken elsewhere")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
