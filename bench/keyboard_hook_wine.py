"""What the Windows keyboard hook costs, and how soon it reports, under Wine 8 on the virtual desktop of
tests/support/with_desktop.sh --tray.

Keys are pressed through the X server (XTEST, as xdotool does: the way a keyboard reaches Wine's windows)
into a plain Windows window of its own process (bench/wine_key_probe.cpp, `window`), which notes when each
key reaches it; in a second process the program's own modifier watch (`watch`: Win32ModifierWatch, the hook
on its thread, reports on the user-interface thread) notes when each report arrives. Wine's performance
counter is CLOCK_MONOTONIC_RAW (checked here first), so the moments of both processes and of the presses
sent from here are on one clock.

- delay added to each key: press to the window's WM_KEYDOWN, without any hook and with the watch running,
  Ctrl and a letter taking turns;
- report: press (and release) to the watch's report on its user-interface thread;
- cost at rest: CPU time of all threads of the watching process over 30 s without a key, against the same
  process without the watch, and of the wineserver beside them;
- cost while typing: CPU time of the watching process and of the wineserver over the keys, per key event.

Prints a table and writes the samples as JSON."""

import argparse
import ctypes
import json
import os
import random
import statistics
import subprocess
import tempfile
import time

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.processes import cpu_ns
from wine_scenario import WineSession

KEYS = ("Control_L", "a")


class XTest:
    """Key presses through the X server's XTEST extension, timed on CLOCK_MONOTONIC_RAW."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")

    def keycode(self, name):
        return self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))

    def send(self, keycode, down):
        """Sends one press or release; the moment it was sent, between the request and the server's answer."""
        before = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)
        self.xtst.XTestFakeKeyEvent(self.display, keycode, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)
        after = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)
        return (before + after) // 2

    def close(self):
        self.x11.XCloseDisplay(self.display)


class Probe:
    """One run of the Windows probe; its lines go through a file, since Wine's services keep pipes open."""

    def __init__(self, session, exe, mode, seconds):
        self.out = tempfile.NamedTemporaryFile(prefix=f"key-probe-{mode}-", suffix=".log", delete=False)
        self.process = subprocess.Popen(["wine", exe, mode, str(seconds)], env=session.wine.env,
                                        stdin=subprocess.DEVNULL, stdout=self.out, stderr=subprocess.DEVNULL)
        if not wait_until(lambda: self.lines(), timeout=30):
            raise RuntimeError(f"the probe in mode {mode} did not start")

    def lines(self):
        with open(self.out.name) as out:
            return [json.loads(line) for line in out if line.startswith("{")]

    def finish(self, timeout):
        self.process.wait(timeout=timeout)
        lines = self.lines()
        os.unlink(self.out.name)
        return [line for line in lines if "what" in line]


def clock_offset(session, exe):
    """How far Wine's performance counter is from CLOCK_MONOTONIC_RAW, at most (µs)."""
    probe = subprocess.Popen(["wine", exe, "clock"], env=session.wine.env, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    worst = None
    for _ in range(20):
        before = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)
        probe.stdin.write(b"\n")
        probe.stdin.flush()
        counter = json.loads(probe.stdout.readline())["ns"]
        after = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)
        if not before <= counter <= after:
            raise RuntimeError("Wine's performance counter is not CLOCK_MONOTONIC_RAW here")
        worst = after - before if worst is None else min(worst, after - before)
    probe.stdin.close()
    probe.wait(timeout=10)
    return worst / 1000


def probe_window(probe):
    def shown():
        for window in x_desktop.windows_of(probe.process.pid):
            info = x_desktop.window_info(window)
            if info and info["viewable"] and info["width"] > 40:
                return window
        return None

    return wait_until(shown, timeout=30)


def type_keys(xtest, rounds):
    """Ctrl and a letter taking turns, each held about 100 ms, at irregular pauses; the moments sent."""
    codes = {name: xtest.keycode(name) for name in KEYS}
    sent = []
    for number in range(rounds * len(KEYS)):
        name = KEYS[number % len(KEYS)]
        pressed = xtest.send(codes[name], True)
        time.sleep(random.uniform(0.08, 0.12))
        released = xtest.send(codes[name], False)
        sent.append((name, pressed, released))
        time.sleep(random.uniform(0.15, 0.25))
    return sent


def one_pass(session, exe, xtest, rounds, watching, wineserver_pid):
    seconds = int(rounds * len(KEYS) * 0.45) + 15
    watch = Probe(session, exe, "watch", seconds) if watching else None
    window = Probe(session, exe, "window", seconds + 30)
    x_window = probe_window(window)
    if not x_window or not x_desktop.activate(x_window):
        raise RuntimeError("the probe's window did not come to the front")
    time.sleep(1)
    cpu_before = (cpu_ns(watch.process.pid) if watch else 0, cpu_ns(wineserver_pid))
    sent = type_keys(xtest, rounds)
    time.sleep(0.5)
    cpu_after = (cpu_ns(watch.process.pid) if watch else 0, cpu_ns(wineserver_pid))
    x_desktop.close_window(x_window)
    received = [line for line in window.finish(30) if line["what"] == "down"]
    reports = watch.finish(seconds + 30) if watch else []
    if len(received) != len(sent):
        raise RuntimeError(f"{len(sent)} presses sent, {len(received)} received by the window")
    samples = {"to_window": [(line["ns"] - press) / 1e6 for (_, press, _), line in zip(sent, received)],
               "watch_cpu_ns": cpu_after[0] - cpu_before[0], "wineserver_cpu_ns": cpu_after[1] - cpu_before[1],
               "key_events": 2 * len(sent)}
    if watch:
        expected = []
        for name, press, release in sent:
            if name == "Control_L":
                expected += [("modifiers", 1, press, "press"), ("modifiers", 0, release, "release")]
            else:
                expected.append(("other", 0, press, "other"))
        if [(r["what"], r["value"]) for r in reports] != [(what, value) for what, value, _, _ in expected]:
            raise RuntimeError(f"the watch reported {reports[:6]}… for {expected[:6]}…")
        for (_, _, moment, kind), report in zip(expected, reports):
            samples.setdefault(f"report_{kind}", []).append((report["ns"] - moment) / 1e6)
    return samples


def rest_cost(session, exe, mode, wineserver_pid, seconds):
    probe = Probe(session, exe, mode, seconds + 10)
    time.sleep(3)
    before = (cpu_ns(probe.process.pid), cpu_ns(wineserver_pid))
    time.sleep(seconds)
    after = (cpu_ns(probe.process.pid), cpu_ns(wineserver_pid))
    probe.finish(seconds + 30)
    return {"process_us_per_s": (after[0] - before[0]) / 1000 / seconds,
            "wineserver_us_per_s": (after[1] - before[1]) / 1000 / seconds}


def summary(values):
    ordered = sorted(values)
    return {"median": statistics.median(ordered), "p95": ordered[int(0.95 * (len(ordered) - 1))],
            "min": ordered[0], "max": ordered[-1], "n": len(ordered)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True, help="quorvia_win32_key_probe.exe (build-win32/bin)")
    parser.add_argument("--prefix", required=True, help="a Wine prefix (tests/win32/run.sh makes one)")
    parser.add_argument("--rounds", type=int, default=60, help="presses of each key in each pass")
    parser.add_argument("--rest-seconds", type=int, default=30)
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    exe = os.path.abspath(options.probe)
    session = WineSession(os.path.abspath(options.prefix), home_prefix="quorvia-bench-keys-").start()
    xtest = XTest()
    try:
        offset = clock_offset(session, exe)
        wineserver_pid = session.server_pid
        results = {"clock_round_trip_us": offset, "passes": {"plain": [], "watched": []}}
        # Passes without and with the hook take turns, so that a busy machine weighs on both alike.
        for _ in range(2):
            for name, watching in (("plain", False), ("watched", True)):
                results["passes"][name].append(one_pass(session, exe, xtest, options.rounds // 2, watching,
                                                        wineserver_pid))
        results["rest"] = {mode: rest_cost(session, exe, mode, wineserver_pid, options.rest_seconds)
                           for mode in ("idle", "watch")}
    finally:
        xtest.close()
        session.stop()
    with open(options.out, "w") as out:
        json.dump(results, out, indent=1)

    def merged(name, key):
        return [value for one in results["passes"][name] for value in one.get(key, [])]

    def per_event_us(name, key):
        passes = results["passes"][name]
        return sum(one[key] for one in passes) / 1000 / sum(one["key_events"] for one in passes)

    print(f"clock: Wine's counter read within {offset:.1f} µs of CLOCK_MONOTONIC_RAW")
    for label, values in (("press to WM_KEYDOWN, no hook (ms)", merged("plain", "to_window")),
                          ("press to WM_KEYDOWN, watch running (ms)", merged("watched", "to_window")),
                          ("Ctrl press to the watch's report (ms)", merged("watched", "report_press")),
                          ("Ctrl release to the watch's report (ms)", merged("watched", "report_release")),
                          ("letter press to the watch's report (ms)", merged("watched", "report_other"))):
        s = summary(values)
        print(f"{label}: median {s['median']:.3f}, 95th {s['p95']:.3f}, {s['min']:.3f}–{s['max']:.3f}, n {s['n']}")
    print(f"while typing, per key event: watching process {per_event_us('watched', 'watch_cpu_ns'):.1f} µs, "
          f"wineserver {per_event_us('watched', 'wineserver_cpu_ns'):.1f} µs "
          f"(without the hook {per_event_us('plain', 'wineserver_cpu_ns'):.1f} µs)")
    for mode, cost in results["rest"].items():
        print(f"at rest, {mode}: process {cost['process_us_per_s']:.2f} µs/s, "
              f"wineserver {cost['wineserver_us_per_s']:.2f} µs/s")


if __name__ == "__main__":
    main()
