"""What turning the session's accessibility on costs an application that tells assistive technologies only
then (FeatherPad, Qt): its CPU time and peak memory from its start to 2 s after its window is listed, and its
CPU time while 300 characters are typed into it, with org.a11y.Status IsEnabled off and on, in turns.

  accessibility_cost.py [--rounds 5]

Runs under tests/support/with_desktop.sh --atspi. Prints one line per figure: median (min-max)."""

import argparse
import os
import statistics
import subprocess
import sys
import time

from quorvia_testing import desktop as x_desktop
from quorvia_testing.processes import cpu_ns, end_process, peak_rss_mib


def set_enabled(on):
    subprocess.run(["gdbus", "call", "--session", "-d", "org.a11y.Bus", "-o", "/org/a11y/bus", "-m",
                    "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled",
                    "<true>" if on else "<false>"], check=True, capture_output=True, timeout=10)


def one_run(on):
    set_enabled(on)
    env = dict(os.environ)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    process = subprocess.Popen(["featherpad", "--standalone"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    try:
        listed = lambda: next((w for w in x_desktop.windows_of(process.pid)
                               if w in set(x_desktop.root_property("_NET_CLIENT_LIST") or [])), None)
        window = x_desktop.wait_until(listed, timeout=20)
        if not window:
            raise RuntimeError("featherpad did not map its window")
        time.sleep(2.0)
        start_cpu, rss = cpu_ns(process.pid) / 1e6, peak_rss_mib(process.pid)
        x_desktop.activate(window)
        before = cpu_ns(process.pid) / 1e6
        x_desktop.run("xdotool", "type", "--delay", "5", "a" * 300, timeout=30)
        time.sleep(0.5)
        return start_cpu, rss, cpu_ns(process.pid) / 1e6 - before
    finally:
        end_process(process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    runs = {False: [], True: []}
    for _ in range(args.rounds):
        for on in (False, True):
            runs[on].append(one_run(on))
    for on in (False, True):
        for index, figure in enumerate(("start-up CPU (ms)", "peak RSS (MiB)", "CPU typing 300 characters (ms)")):
            values = [run[index] for run in runs[on]]
            print(f"accessibility {'on' if on else 'off'}, {figure}: {statistics.median(values):.1f} "
                  f"({min(values):.1f}-{max(values):.1f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
