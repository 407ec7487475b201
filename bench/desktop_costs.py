"""Start-up, memory and idle cost of the program and of the floor, taking turns (A, B, A, B ...) on the
virtual desktop this runs on (bench/run.sh starts it with tests/support/with_desktop.sh --tray).

Every start goes through quorvia_bench_probe, which times exec to the map of the 320x450 window and to its
first complete picture (its pixels then unchanged for 300 ms) and reads /proc; the same application (a demo
window named notepad.exe, which has a shipped shortcut file) is in front all along. After each pair, fresh
processes build the shipped catalogue, as the program does (what unchanged files claim from its cache) and as a
first start does (every file read), so that its share of start-up is taken from the same minutes as the
start-up itself. Writes the raw samples as JSON."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

from quorvia_testing import desktop as x_desktop
from quorvia_testing.private_home import PrivateHome


def probe(build, command, idle_for_ms, log):
    args = [os.path.join(build, "bench", "quorvia_bench_probe"), "--memory-after", "1000"]
    if idle_for_ms:
        # The tray icon is embedded within about 1.5 s of the map; the idle window starts after that.
        args += ["--idle-after", "3000", "--idle-for", str(idle_for_ms)]
    result = subprocess.run(args + ["--"] + command, stdout=subprocess.PIPE, stderr=log, text=True,
                            timeout=60 + idle_for_ms / 1000)
    if result.returncode != 0:
        raise RuntimeError(f"the probe failed on {command[0]} (status {result.returncode})")
    values = {}
    for line in result.stdout.splitlines():
        key, value = line.split()
        values[key] = float(value)
    return values


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--pairs", type=int, default=10, help="start-up and memory runs of each")
    parser.add_argument("--idle-pairs", type=int, default=3, help="idle runs of each")
    parser.add_argument("--idle-seconds", type=int, default=30)
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    build = os.path.abspath(options.build)

    # Launch at login is on by default: the real user's login must never see a build-tree binary.
    home = PrivateHome(prefix="quorvia-bench-").enter().root
    os.environ.pop("QT_QPA_PLATFORM", None)
    front = None
    log = open(options.out + ".log", "w")
    try:
        application = os.path.join(home, "notepad.exe")
        shutil.copy(os.path.join(build, "tests", "support", "demo_window"), application)
        front = subprocess.Popen([application, "Bloc-notes de test"], stdout=subprocess.PIPE, text=True)
        window = int(front.stdout.readline())
        if not x_desktop.activate(window):
            raise RuntimeError("the demo window did not come to the front")

        subjects = {"program": [os.path.join(build, "quorvia")],
                    "floor": [os.path.join(build, "bench", "quorvia_bench_floor")]}
        samples = {name: [] for name in subjects}
        samples["catalogue_ms"] = []
        samples["catalogue_cold_ms"] = []
        catalogue = [os.path.join(build, "bench", "quorvia_bench_catalogue"), "--shipped",
                     os.path.join(build, "data", "shortcuts")]
        # As the program starts: the names of the unchanged files from its cache, written by a first start.
        claims_cache = os.path.join(home, "bench-file-claims.json")
        subprocess.run(catalogue + [claims_cache], stdout=subprocess.DEVNULL, check=True)
        # One start of each first, so that neither pays alone for cold file and font caches.
        for command in subjects.values():
            probe(build, command, 0, log)
        runs = [0] * options.pairs + [options.idle_seconds * 1000] * options.idle_pairs
        for index, idle_for_ms in enumerate(runs):
            for name, command in subjects.items():
                values = probe(build, command, idle_for_ms, log)
                if idle_for_ms and not (values["active_before"] == values["active_after"] == window):
                    raise RuntimeError(f"the demo window left the front while {name} was measured")
                samples[name].append(values)
                print(f"  run {index + 1}/{len(runs)} {name}: start-up {values['startup_ms']:.1f} ms, "
                      f"painted {values['painted_ms']:.1f} ms"
                      + (f", idle {values['idle_cpu_ns'] / 1e3 / (values['idle_wall_ns'] / 1e8):.0f} us/tick"
                         if idle_for_ms else ""), flush=True)
            for key, command in (("catalogue_ms", catalogue + [claims_cache]), ("catalogue_cold_ms", catalogue)):
                shipped = subprocess.run(command, stdout=subprocess.PIPE, text=True, check=True).stdout.split()
                samples[key].append(float(shipped[2]))
        with open(options.out, "w") as out:
            json.dump(samples, out, indent=1)
    finally:
        if front is not None:
            front.terminate()
            front.wait(timeout=5)
        log.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
