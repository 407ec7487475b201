"""Held modifier keys, for the Windows program under Wine: the presses and releases of bench/modifiers.py,
timed from outside by the same probe (bench/modifier_probe.cpp), on the virtual desktop of
tests/support/with_desktop.sh --tray (bench/run.sh runs this there).

The application in front is the Windows test window (tests/win32/notepad_helper.cpp) copied as notepad.exe,
which has shipped shortcuts with Ctrl. Ctrl goes in through XTEST into its X window, the way a keyboard
reaches Wine, so the program sees it through its low-level keyboard hook; the overlay is quorvia.exe's
320x450 X window, owned for the X server by the process started here. Once the program has settled (see
reaction_wine.program_ready), a click into notepad.exe gives it the Windows foreground again, which Wine
hands to its tray when it docks the program's icon. Writes the samples as JSON: {"press": [ms],
"release": [ms]}."""

import argparse
import json
import os
import shutil
import subprocess
import time

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.constants import STEADY
from quorvia_testing.processes import end_process
from reaction_wine import application_window, forget_earlier_runs, program_ready
from wine_scenario import WineSession


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the benchmarks' build: the modifier probe")
    parser.add_argument("--windows-build", required=True, help="the Windows build: quorvia.exe and the test window")
    parser.add_argument("--prefix", required=True, help="a Wine prefix made by tests/wine/setup_prefix.sh")
    parser.add_argument("--presses", type=int, default=60)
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
        notepad = os.path.join(session.apps, "notepad.exe")
        shutil.copy2(os.path.join(windows_build, "tests", "wine", "bin", "quorvia_wine_app.exe"), notepad)
        front = subprocess.Popen(["wine", notepad], env=session.wine.env, stdin=subprocess.DEVNULL,
                                 stdout=log, stderr=log)
        started.append(front)
        window = wait_until(lambda: application_window(front), timeout=30)
        if not window or not x_desktop.activate(window):
            raise RuntimeError("notepad.exe did not come to the front under Wine")
        program = subprocess.Popen(["wine", os.path.join(windows_build, "Quorvia", "quorvia.exe")],
                                   env=session.wine.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        started.append(program)
        program_ready(log)(program)
        info = x_desktop.window_info(window)
        x_desktop.click(info["x"] + 20, info["y"] + 20)
        x_desktop.mouse_move(1, 1)
        time.sleep(STEADY)
        probe = subprocess.run(
            [os.path.join(build, "bench", "quorvia_bench_modifiers"), "--pid", str(program.pid),
             "--presses", str(options.presses), "--rounds", "0"],
            stdout=subprocess.PIPE, stderr=log, text=True, timeout=600)
        if probe.returncode != 0:
            raise RuntimeError(f"the modifier probe failed (status {probe.returncode})")
        samples = {"press": [], "release": []}
        for line in probe.stdout.splitlines():
            kind, ms = line.split()
            samples[kind].append(float(ms))
        with open(options.out, "w") as out:
            json.dump(samples, out, indent=1)
    finally:
        for process in reversed(started):
            end_process(process)
        session.stop()
        log.close()


if __name__ == "__main__":
    main()
