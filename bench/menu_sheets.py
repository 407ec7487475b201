"""Sheets read from applications' menus: from the request that brings an application to the front to its menu
sheet on screen (its last line, read through the accessibility tree as a screen reader reads it), for
Mousepad (GTK 3) and FeatherPad (Qt), with their shortcut files taken away from a copy of the program: the
first time (a new process of the application each round) and cached (the same process back in front). And
the CPU time the reading costs the application and the program: the CPU of each in the 3 s after the
arrival, with nothing reading the tree meanwhile, in the 3 s after the first arrival and after a cached one. A new
process is started while the program is stopped, so that its first arrival is an activation like the others.

  menu_sheets.py --build BUILD [--rounds 10] --out FILE.json

Runs under tests/support/with_desktop.sh --tray --atspi. Prints one line per figure: median (min-max)."""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

from quorvia_testing import desktop as x_desktop
from quorvia_testing import screen_reader
from quorvia_testing.constants import MENU_NOTE as NOTE
from quorvia_testing.private_home import PrivateHome
from quorvia_testing.processes import cpu_ns, end_process

APPLICATIONS = {"Mousepad": ["mousepad"], "FeatherPad": ["featherpad", "--standalone"]}
SETTLE = 3.0


def title(program_pid):
    window = screen_reader.overlay(program_pid)
    label = window.find("label") if window else None
    return label.name if label else None


def listed_window(pid):
    listed = set(x_desktop.root_property("_NET_CLIENT_LIST") or [])
    return next((w for w in x_desktop.windows_of(pid) if w in listed), None)


def start(command, env):
    """Starts the application; returns it and its window once the window manager lists it."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL)
    window = x_desktop.wait_until(lambda: listed_window(process.pid), timeout=20, interval=0.001)
    if not window:
        raise RuntimeError(f"{command[0]} did not map its window")
    return process, window


def shown_ms(program_pid, name, begin):
    """The time from `begin` until the overlay's title is the application's (set with its sheet in one step),
    checking that the sheet is the one read from its menus."""
    if not x_desktop.wait_until(lambda: title(program_pid) == name, timeout=20, interval=0.001):
        raise RuntimeError(f"the menu sheet of {name} did not show: {title(program_pid)!r}")
    elapsed = (time.monotonic() - begin) * 1000
    if (screen_reader.overlay_labels(program_pid, False) or [""])[-1] != NOTE:
        raise RuntimeError(f"the sheet of {name} is not the one read from its menus")
    return elapsed


def cpu_after(pids, begin):
    """CPU (ms) of each process from now until SETTLE seconds after `begin`."""
    before = [cpu_ns(pid) / 1e6 for pid in pids]
    time.sleep(max(0.0, begin + SETTLE - time.monotonic()))
    return [cpu_ns(pid) / 1e6 - was for pid, was in zip(pids, before)]


def summary(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    private = PrivateHome(prefix="quorvia-bench-menus-")
    processes = []
    results = {}
    try:
        install = os.path.join(private.root, "install")
        os.makedirs(install)
        shutil.copy2(os.path.join(args.build, "quorvia"), install)
        for part in ("ui", "data"):
            shutil.copytree(os.path.join(args.build, part), os.path.join(install, part), symlinks=True)
        os.remove(os.path.join(install, "data", "shortcuts", "mousepad.json"))
        env = dict(os.environ, **private.variables())
        env.pop("QT_QPA_PLATFORM", None)
        away_app = os.path.join(private.root, "notepad.exe")
        shutil.copy2(os.path.join(args.build, "tests", "support", "demo_window"), away_app)
        away_process = subprocess.Popen([away_app, "notepad.exe"], env=env, stdout=subprocess.PIPE)
        processes.append(away_process)
        away = int(away_process.stdout.readline())
        program = subprocess.Popen([os.path.join(install, "quorvia")], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        processes.append(program)
        if not x_desktop.wait_until(lambda: screen_reader.overlay(program.pid) is not None, timeout=20):
            raise RuntimeError("the program did not come up")
        def new_process(command):
            """A new process of the application, started while the program is stopped, so that it comes to
            the front for the program only when activated; `away` in front once the program runs again."""
            program.send_signal(signal.SIGSTOP)
            app, window = start(command, env)
            processes.append(app)
            time.sleep(1.0)  # its start-up done
            x_desktop.activate(away)
            program.send_signal(signal.SIGCONT)
            x_desktop.wait_until(lambda: title(program.pid) == "Bloc-notes")
            return app, window

        def come(window):
            x_desktop.activate(away)
            x_desktop.wait_until(lambda: title(program.pid) == "Bloc-notes")
            time.sleep(0.3)
            begin = time.monotonic()
            x_desktop.run("xdotool", "windowactivate", str(window))
            return begin

        for name, command in APPLICATIONS.items():
            first, cached, app_first, app_cached, program_first, program_cached = [], [], [], [], [], []
            for _ in range(args.rounds):
                app, window = new_process(command)
                first.append(shown_ms(program.pid, name, come(window)))
                cached.append(shown_ms(program.pid, name, come(window)))
                end_process(app)
                # The same arrivals with nothing reading the tree: CPU of both in the SETTLE s after each.
                app, window = new_process(command)
                cpu = cpu_after([app.pid, program.pid], come(window))
                app_first.append(cpu[0])
                program_first.append(cpu[1])
                cpu = cpu_after([app.pid, program.pid], come(window))
                app_cached.append(cpu[0])
                program_cached.append(cpu[1])
                end_process(app)
            results[name] = {
                "first_ms": summary(first), "cached_ms": summary(cached),
                "application_cpu_first_ms": summary(app_first), "application_cpu_cached_ms": summary(app_cached),
                "program_cpu_first_ms": summary(program_first), "program_cpu_cached_ms": summary(program_cached)}
            for figure, values in results[name].items():
                print(f"{name} {figure}: {values['median']:.1f} ({values['min']:.1f}-{values['max']:.1f})")
    finally:
        for process in reversed(processes):
            end_process(process)
        private.remove()
    with open(args.out, "w") as out:
        json.dump(results, out, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
