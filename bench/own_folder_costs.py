"""What a large folder of the user's own shortcut files costs the program: start-up (exec to the overlay's
map), peak and resident memory one second after the map, and the inotify watches it holds then. Runs on the
virtual desktop this runs on (tests/support/with_desktop.sh --tray), with the program given on the command
line, so that two builds can be measured in turns on the same desktop:

  own_folder_costs.py --probe PROBE --program A [--program B] [--runs 5] [--cases none,small,large]

Cases: "none" (the shipped files only), "small" (20,000 valid files of about 200 bytes), "large" (1,500
valid files of 1 MiB). The folders are generated once under a private home and removed at the end. Prints one
line per case, program and figure: median (min-max)."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from quorvia_testing import desktop as x_desktop
from quorvia_testing.processes import end_process
from quorvia_testing.private_home import PrivateHome

CASES = {"none": (0, 0), "small": (20000, 0), "large": (1500, 1 << 20)}


def write_folder(folder, files, size):
    os.makedirs(folder)
    for number in range(files):
        entry = {"app_name": f"Application {number}", "process_names": [f"own-{number:05d}.exe"],
                 "shortcuts": [{"category": "Fichier", "items": [{"keys": "Ctrl+S", "description": "Enregistrer"}]}]}
        text = json.dumps(entry).encode()
        with open(os.path.join(folder, f"app-{number:05d}.json"), "wb") as out:
            out.write(text + b" " * max(0, size - len(text)))


def probe_once(probe, program, env):
    result = subprocess.run([probe, "--memory-after", "1000", "--", program], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError(f"the probe failed on {program} (status {result.returncode})")
    return {key: float(value) for key, value in (line.split() for line in result.stdout.splitlines())}


def inotify_watches(pid):
    count = 0
    folder = f"/proc/{pid}/fdinfo"
    for name in os.listdir(folder):
        try:
            with open(os.path.join(folder, name)) as info:
                count += sum(1 for line in info if line.startswith("inotify wd:"))
        except OSError:
            pass
    return count


def watches_once(program, env):
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped = x_desktop.wait_until(
            lambda: any((x_desktop.window_info(w) or {}).get("width") == 320 for w in x_desktop.windows_of(process.pid)),
            timeout=60)
        if not mapped:
            raise RuntimeError(f"{program} showed no overlay")
        time.sleep(1)  # what it holds once started, not while starting
        return inotify_watches(process.pid)
    finally:
        end_process(process, grace=10)


def spread(values, digits=1):
    return f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f}-{max(values):.{digits}f})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--program", action="append", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cases", default="none,small,large")
    options = parser.parse_args()
    private = PrivateHome(prefix="quorvia-own-folder-")
    try:
        for case in options.cases.split(","):
            files, size = CASES[case]
            appdata = os.path.join(private.root, case)
            os.makedirs(appdata)
            if files:
                write_folder(os.path.join(appdata, "Quorvia", "shortcuts"), files, size)
            os.sync()
            env = private.environment()
            env["APPDATA"] = appdata
            env.pop("QT_QPA_PLATFORM", None)
            samples = {program: [] for program in options.program}
            for _ in range(options.runs):
                for program in options.program:  # in turns, so that a busy machine weighs on each alike
                    samples[program].append(probe_once(options.probe, program, env))
            for program in options.program:
                runs = samples[program]
                watches = watches_once(program, env)
                print(f"{case:6s} {program}: start-up {spread([r['startup_ms'] for r in runs])} ms, "
                      f"peak RSS {spread([r['hwm_kib'] / 1024 for r in runs])} MiB, "
                      f"RSS {spread([r['rss_kib'] / 1024 for r in runs])} MiB, {watches} inotify watches",
                      flush=True)
            shutil.rmtree(appdata)
    finally:
        shutil.rmtree(private.root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
