"""The idle cost of two or more builds of the program, taking turns (A, B, A, B ...) on the virtual desktop
this runs on (under tests/support/with_desktop.sh --tray, with PYTHONPATH=tests/support):

    idle_turns.py --probe build-bench/bench/quorvia_bench_probe --program BEFORE --program AFTER [--runs 5]
                  [--seconds 30]

Every start goes through quorvia_bench_probe, which reads the CPU time of all the program's threads over
--seconds, from 3 s after its overlay is mapped, while a demo window named notepad.exe stays in front.
Prints, per program, the CPU time per 100 ms tick of each run and their median, in microseconds."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.private_home import PrivateHome


def idle_per_tick(probe, program, seconds):
    result = subprocess.run([probe, "--memory-after", "1000", "--idle-after", "3000", "--idle-for",
                             str(seconds * 1000), "--", program], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, timeout=60 + seconds)
    if result.returncode != 0:
        raise RuntimeError(f"the probe failed on {program} (status {result.returncode})")
    values = dict(line.split() for line in result.stdout.splitlines())
    return float(values["idle_cpu_ns"]) / 1e3 / (float(values["idle_wall_ns"]) / 1e8)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--program", action="append", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=30)
    options = parser.parse_args()

    home = PrivateHome(prefix="quorvia-bench-").enter().root
    os.environ.pop("QT_QPA_PLATFORM", None)
    front = None
    try:
        application = os.path.join(home, "notepad.exe")
        demo = os.path.join(os.path.dirname(os.path.abspath(options.probe)), "..", "tests", "support",
                            "demo_window")
        shutil.copy(demo, application)
        front = subprocess.Popen([application, "Bloc-notes de test"], stdout=subprocess.PIPE, text=True)
        if not x_desktop.activate(int(front.stdout.readline())):
            raise RuntimeError("the demo window did not come to the front")
        samples = {program: [] for program in options.program}
        for run in range(options.runs):
            for program in options.program:
                samples[program].append(idle_per_tick(options.probe, program, options.seconds))
                print(f"  run {run + 1}/{options.runs} {program}: {samples[program][-1]:.1f} us/tick", flush=True)
        for program, values in samples.items():
            print(f"{program}: median {statistics.median(values):.1f} us per tick "
                  f"({min(values):.1f}-{max(values):.1f}) over {options.runs}x{options.seconds} s")
    finally:
        if front is not None:
            front.terminate()
            front.wait(timeout=5)
        shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
