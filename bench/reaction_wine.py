"""Reaction time of the Windows program under Wine: the same switches as bench/reaction.py, timed from
outside by the same probe (bench/reaction_probe.cpp), on the virtual desktop of tests/support/with_desktop.sh
--tray (bench/run.sh runs this there).

Wine's windows are X windows: quorvia.exe's overlay is a 320x450 X window whose owner, for the X server, is
the process started here (the loader keeps its pid through its execs), and each Windows application's window
is an X window that the window manager brings to the front. The applications are the Windows test window
(tests/win32/notepad_helper.cpp) copied as vlc.exe and notepad.exe, both with shipped shortcuts for Windows.
The floor is the X11 floor program (bench/reaction_floor.cpp) watching the same two Wine windows: what the
window manager and the X server take, without Wine's own way to the foreground and without the program.

Wine 8 announces a new foreground window to an out-of-context event hook only by EVENT_OBJECT_FOCUS, and
only for windows of the hooking process, so the program sees other programs come to the front at its
100 ms poll: these figures measure that path. Writes the samples in milliseconds as JSON, as
bench/reaction.py does."""

import argparse
import glob
import json
import os
import shutil
import subprocess
import time

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.constants import STEADY
from quorvia_testing.processes import end_process
from reaction import APPLICATIONS, BLOCK, block_of_switches, taking_turns
from wine_scenario import WineSession


def application_window(process):
    """The shown top-level X window of a Windows process (its hidden input-method window aside)."""
    for window in x_desktop.windows_of(process.pid):
        info = x_desktop.window_info(window)
        if info and info["viewable"] and info["width"] > 40:
            return window
    return None


def docked_icons():
    """Wine's notification-area icons docked in trayer's panel: X windows of explorer.exe inside it."""
    found, panel_depth = set(), None
    for depth, window, _, wm_class, _, _, _, _ in x_desktop.window_tree():
        if panel_depth is not None and depth <= panel_depth:
            panel_depth = None
        if panel_depth is None and '"trayer"' in wm_class and '"panel"' in wm_class:
            panel_depth = depth
        elif panel_depth is not None and '"explorer.exe"' in wm_class:
            found.add(window)
    return found


def program_ready(log):
    """What tells that quorvia.exe, about to be started, has settled: Wine maps its overlay some time after
    making it, and hands the Windows foreground to the tray when it docks the program's icon (the X active
    window stays where it was). Switches timed before both have happened would time Wine's start-up."""
    before = docked_icons()

    def ready(process):
        def overlay_shown():
            return any(info and info["viewable"] and (info["width"], info["height"]) == (320, 450)
                       for info in map(x_desktop.window_info, x_desktop.windows_of(process.pid)))

        if not wait_until(overlay_shown, timeout=30):
            raise RuntimeError("quorvia.exe showed no overlay under Wine")
        if not wait_until(lambda: docked_icons() - before, timeout=10):
            print("note: Wine docked no new tray icon for quorvia.exe", file=log, flush=True)
        time.sleep(STEADY)

    return ready


def forget_earlier_runs(prefix):
    """Removes what the program left in the prefix in an earlier run, before any Windows process of it runs:
    its settings, which would open it elsewhere or in another theme, and the lock of a copy ended by a signal,
    which names a Windows process id that a new Wine session may well give to one of its own processes."""
    users = os.path.join(prefix, "drive_c", "users", "*")
    for folder in glob.glob(os.path.join(users, "AppData", "Roaming", "Quorvia")):
        shutil.rmtree(folder, ignore_errors=True)
    for lock in glob.glob(os.path.join(users, "quorvia-*.lock")):
        os.remove(lock)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the benchmarks' build: the probe and the floor")
    parser.add_argument("--windows-build", required=True, help="the Windows build: quorvia.exe and the test window")
    parser.add_argument("--prefix", required=True, help="a Wine prefix made by tests/wine/setup_prefix.sh")
    parser.add_argument("--rounds", type=int, default=60, help="switches of each subject (blocks of 10)")
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    windows_build = os.path.abspath(options.windows_build)
    prefix = os.path.abspath(options.prefix)

    forget_earlier_runs(prefix)
    session = WineSession(prefix, home_prefix="quorvia-bench-wine-").start()
    started = []
    log = open(options.out + ".log", "w")
    try:
        windows = {}
        for name in APPLICATIONS:
            program = os.path.join(session.apps, name)
            shutil.copy2(os.path.join(windows_build, "tests", "wine", "bin", "quorvia_wine_app.exe"), program)
            process = subprocess.Popen(["wine", program], env=session.wine.env, stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log)
            started.append(process)
            window = wait_until(lambda: application_window(process), timeout=30)
            if not window:
                raise RuntimeError(f"{name} showed no window under Wine")
            # Both copies are titled alike; the floor shows the title of the window in front.
            x_desktop.run("xprop", "-id", str(window), "-f", "_NET_WM_NAME", "8u", "-set", "_NET_WM_NAME", name)
            windows[name] = window
        if not x_desktop.activate(windows["notepad.exe"]):
            raise RuntimeError("the Windows application did not come to the front")
        subjects = {"program": (["wine", os.path.join(windows_build, "Quorvia", "quorvia.exe")], session.wine.env),
                    "floor": ([os.path.join(build, "bench", "quorvia_bench_reaction_floor")], None)}

        def run_block(subject):
            command, env = subjects[subject]
            ready = program_ready(log) if subject == "program" else None
            return block_of_switches(build, command, windows, list(APPLICATIONS), BLOCK, log, env=env,
                                     ready=ready)

        samples = taking_turns({subject: subject for subject in subjects}, options.rounds, run_block)
        with open(options.out, "w") as out:
            json.dump(samples, out, indent=1)
    finally:
        for process in reversed(started):
            end_process(process)
        session.stop()
        log.close()


if __name__ == "__main__":
    main()
