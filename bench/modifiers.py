"""Held modifier keys, watched from outside the program (bench/run.sh runs this under
tests/support/with_desktop.sh --tray): bench/modifier_probe.cpp presses Ctrl through XTEST, as a keyboard
does, while a demo window named vlc.exe (a shipped file with Ctrl shortcuts) has the focus, and times the
overlay's narrowed title from the press and its whole title from the release; then it types Ctrl+S with Ctrl
held for a range of times and reads how long the title showed anything but the whole list. Writes the samples
as JSON: {"press": [ms], "release": [ms], "flicker": {"HOLD": [ms narrowed per round]}}."""

import argparse
import json
import os
import shutil
import subprocess

from quorvia_testing import desktop as x_desktop
from quorvia_testing.private_home import PrivateHome
from quorvia_testing.processes import end_process


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--presses", type=int, default=60)
    parser.add_argument("--rounds", type=int, default=10, help="Ctrl+S typed for each time Ctrl is held")
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    build = os.path.abspath(options.build)

    home = PrivateHome(prefix="quorvia-bench-").enter().root
    os.environ.pop("QT_QPA_PLATFORM", None)
    started = []
    log = open(options.out + ".log", "w")
    try:
        application = os.path.join(home, "vlc.exe")
        shutil.copy(os.path.join(build, "tests", "support", "demo_window"), application)
        front = subprocess.Popen([application, "VLC (démo)"], stdout=subprocess.PIPE, text=True)
        started.append(front)
        if not x_desktop.activate(int(front.stdout.readline())):
            raise RuntimeError("the demo window did not come to the front")
        program = subprocess.Popen([os.path.join(build, "quorvia")], stdout=log, stderr=log,
                                   stdin=subprocess.DEVNULL)
        started.append(program)
        probe = subprocess.run(
            [os.path.join(build, "bench", "quorvia_bench_modifiers"), "--pid", str(program.pid),
             "--presses", str(options.presses), "--rounds", str(options.rounds)],
            stdout=subprocess.PIPE, stderr=log, text=True, timeout=600)
        if probe.returncode != 0:
            raise RuntimeError(f"the modifier probe failed (status {probe.returncode})")
        samples = {"press": [], "release": [], "flicker": {}}
        for line in probe.stdout.splitlines():
            fields = line.split()
            if fields[0] == "flicker":
                samples["flicker"].setdefault(fields[1], []).append(float(fields[2]))
            else:
                samples[fields[0]].append(float(fields[1]))
        with open(options.out, "w") as out:
            json.dump(samples, out, indent=1)
    finally:
        for process in reversed(started):
            end_process(process)
        log.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
