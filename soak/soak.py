"""The program over a long run on a virtual desktop: the application in front changes every 50 ms among
applications with and without shortcut files, the overlay is dragged now and then and the theme switched.
Once a minute, in one fixed state (notepad.exe in front), the program's RSS, its live widgets (counted from
inside by the probe loaded with LD_PRELOAD) and the overlay's accessible objects (counted from outside, as a
screen reader sees them) are sampled. At the end "Quitter" must end it with exit status 0."""

import argparse
import csv
import os
import subprocess
import sys
import time


from quorvia_testing import screen_reader
from quorvia_testing import desktop as x_desktop
from quorvia_testing.constants import THEMES
from quorvia_testing.scenario import Scenario
from quorvia_testing.desktop import wait_until

SWITCH_PERIOD = 0.05
DRAG_PERIOD = 20.0
THEME_PERIOD = 45.0
SAMPLE_PERIOD = 60.0
# Shorter only for trying the soak out (SOAK_WARM_UP=60 soak/run.sh 150).
WARM_UP = float(os.environ.get("SOAK_WARM_UP", "300"))
RSS_LIMIT_KIB = 1024
# With and without a shortcut file; the first one is in front at every sample.
APPLICATIONS = ["notepad.exe", "inconnu.exe", "vlc.exe", "gedit", "sans-raccourcis"]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


def probe_widgets(program):
    """The last count the probe printed, or None."""
    last = None
    with open(program.log_path, errors="replace") as log:
        for line in log:
            if line.startswith("soak-probe widgets="):
                last = int(line.split("=", 1)[1])
    return last


def accessible_objects(pid):
    overlay = screen_reader.overlay(pid)
    return sum(1 for _ in overlay.descendants()) if overlay else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--duration", type=float, required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--samples", required=True)
    args, rest = parser.parse_known_args()
    sys.argv = [sys.argv[0], *rest]

    with Scenario("soak") as s:
        environment = s.program_environment
        s.program_environment = lambda: {**environment(), "LD_PRELOAD": os.path.abspath(args.probe)}
        apps = [s.start_application(name) for name in APPLICATIONS]
        x_desktop.activate(apps[0].window)
        program = s.start_program()
        settings_window = None
        counts = {"switches": 0, "drags": 0, "written drags": 0, "themes": 0, "theme failures": 0}
        samples = []
        began = time.monotonic()
        next_switch = began
        next_drag = began + DRAG_PERIOD
        next_theme = began + THEME_PERIOD
        next_sample = began + SAMPLE_PERIOD
        index = 0
        theme_index = 0
        drag_sign = -1
        print(f"{'minute':>6} {'RSS KiB':>9} {'widgets':>8} {'accessible':>10} {'switches':>9} {'drags':>6} "
              f"{'themes':>6}")
        while time.monotonic() - began < args.duration and program.running():
            now = time.monotonic()
            if now >= next_sample:
                # One fixed state for every sample: notepad.exe in front, its rows shown, old ones released.
                x_desktop.activate(apps[0].window)
                program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"], timeout=5)
                # The probe prints once a second: the line read is then one from this state.
                time.sleep(1.5)
                minute = round((now - began) / 60)
                row = {"minute": minute, "rss_kib": rss_kib(program.pid), "widgets": probe_widgets(program),
                       "accessible": accessible_objects(program.pid), **counts}
                samples.append(row)
                print(f"{minute:>6} {row['rss_kib']:>9} {row['widgets']!s:>8} {row['accessible']!s:>10} "
                      f"{counts['switches']:>9} {counts['drags']:>6} {counts['themes']:>6}")
                sys.stdout.flush()
                next_sample += SAMPLE_PERIOD
            elif now >= next_drag:
                before = s.read_config()
                drag_sign = -drag_sign
                program.drag_overlay((60 * drag_sign, 30 * drag_sign))
                counts["drags"] += 1
                if wait_until(lambda: s.read_config() != before, timeout=3):
                    counts["written drags"] += 1
                next_drag = now + DRAG_PERIOD
            elif now >= next_theme:
                theme_index = 1 - theme_index
                try:
                    if settings_window is None:
                        program.pick_from_tray_menu("Paramètres")
                        settings_window = wait_until(program.settings_x_window)
                    x_desktop.activate(settings_window)
                    combo = screen_reader.settings_window(program.pid).find("combo box")
                    program.click_accessible(combo)
                    program.pick_from_popup(THEMES, THEMES[theme_index])
                    wanted = b'"theme": "light"' if theme_index else b'"theme": "dark"'
                    ok = wait_until(lambda: wanted in (s.read_config() or b""), timeout=3)
                except AssertionError as error:
                    s.note(f"theme switch: {error}")
                    ok = False
                counts["themes" if ok else "theme failures"] += 1
                next_theme = now + THEME_PERIOD
            else:
                index = (index + 1) % len(apps)
                subprocess.run(["xdotool", "windowactivate", str(apps[index].window)], capture_output=True)
                counts["switches"] += 1
                next_switch += SWITCH_PERIOD
                time.sleep(max(0.0, next_switch - time.monotonic()))
                next_switch = max(next_switch, time.monotonic() - SWITCH_PERIOD)

        alive = program.running()
        s.check(alive, f"the program ran for the whole {args.duration / 60:.0f} minutes",
                f"status {program.process.poll()}\n{program.log()[-2000:]}")
        with open(args.samples, "w", newline="") as out:
            writer = csv.DictWriter(out, fieldnames=list(samples[0].keys()) if samples else ["minute"])
            writer.writeheader()
            writer.writerows(samples)
        settled = [row for row in samples if row["minute"] * 60 >= WARM_UP]
        if settled:
            base = settled[0]
            growth = max(row["rss_kib"] for row in settled) - base["rss_kib"]
            s.check(growth < RSS_LIMIT_KIB,
                    f"RSS grows by less than 1 MiB after minute {base['minute']}: {growth} KiB "
                    f"({base['rss_kib']} KiB then, {settled[-1]['rss_kib']} KiB at the end)")
        else:
            s.check(False, "a sample after the first five minutes was taken")
        widgets = sorted({row["widgets"] for row in samples})
        s.check(len(widgets) == 1 and widgets[0] is not None,
                f"the same number of live widgets at every sample: {widgets}")
        accessible = sorted({row["accessible"] for row in samples})
        s.check(len(accessible) == 1 and accessible[0] is not None,
                f"the same number of accessible objects in the overlay at every sample: {accessible}")
        s.check(counts["themes"] > 0 and counts["theme failures"] == 0,
                f"every theme switch took effect: {counts['themes']} done, {counts['theme failures']} failed")
        s.check(counts["drags"] > 0 and counts["written drags"] == counts["drags"],
                f"every drag wrote the settings file: {counts['written drags']} of {counts['drags']}")
        s.note(f"{counts['switches']} switches of the application in front")
        if alive:
            program.pick_from_tray_menu("Quitter")
            s.check_equal(program.wait_exit(timeout=20), 0, "\"Quitter\" ends the program with exit status 0")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
