"""Ending what a test started (by its own handle, TERM first, then KILL), and what a process has cost."""

import os
import subprocess


def end_process(process, grace=5):
    """Ends a subprocess.Popen if it still runs: TERM, then KILL after `grace` seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=grace)


class ProgramProcess:
    """The program started by a scenario, with its output going to a log file."""

    def __init__(self, scenario, process, log_path):
        self.scenario = scenario
        self.process = process
        self.log_path = log_path

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=10):
        """Its exit status, or None when it still runs after timeout seconds."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        end_process(self.process)

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()


def cpu_ns(pid):
    """Time on a CPU of every thread of a process so far, from the scheduler's own counts (nanoseconds)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass
    return total


def peak_rss_mib(pid):
    """The most memory the process has held in RAM so far (VmHWM), in MiB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0
