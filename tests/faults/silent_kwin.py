"""A KWin on the session bus that never answers, and one whose owner changes every second, met by the real
program on a Wayland session (WAYLAND_DISPLAY set) whose windows it shows on X11: the program starts at once
and stays responsive, it follows the X11 programs in front, a second start hands over to it quickly, and once
KWin has had its time to answer, one line on standard error says that only X11 programs are followed."""

import contextlib
import os
import select
import subprocess
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.processes import end_process
from quorvia_testing.scenario import Scenario

import x11_following
from x11_following import start_applications

HERE = os.path.dirname(os.path.abspath(__file__))
# The fake KWin says it owns its name within this.
READY_TIMEOUT = 10
# A blocked event loop (21 calls of 2 s each, as before) would keep a hand-over waiting far longer.
HAND_OVER_LIMIT = 20
SILENT_LINE = ("quorvia : KWin ne répond pas sur le bus de session : sur ce bureau, Quorvia ne peut suivre que "
               "les programmes X11.")


@contextlib.contextmanager
def fake_kwin(mode):
    kwin = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "fake_kwin.py"), mode], stdout=subprocess.PIPE,
                            stdin=subprocess.DEVNULL)
    try:
        ready, _, _ = select.select([kwin.stdout], [], [], READY_TIMEOUT)
        yield ready and kwin.stdout.readline().strip() == b"ready"
    finally:
        end_process(kwin)


def main():
    with Scenario("a KWin that never answers") as s:
        applications = start_applications(s)

        def follows_x11(program, what):
            x11_following.follows_x11(s, program, applications, what)

        for mode, what in (("silent", "a KWin that never answers"), ("churn", "a KWin whose owner changes every second")):
            with s.part(what), fake_kwin(mode) as ready:
                s.check(ready, "the fake KWin owns its name")
                program = s.start_program_env(WAYLAND_DISPLAY="wayland-quorvia-none")
                follows_x11(program, what)
                try:
                    status, output = s.run_program(timeout=HAND_OVER_LIMIT, WAYLAND_DISPLAY="wayland-quorvia-none")
                except subprocess.TimeoutExpired:
                    status, output = None, f"no end within {HAND_OVER_LIMIT} s"
                s.check(status == 0 and "déjà lancé" in output, "a second start hands over to the running copy",
                        f"status {status}, output {output!r}")
                lines = x_desktop.wait_until(
                    lambda: [line for line in program.log().splitlines() if "ne répond pas" in line], timeout=30)
                s.check_equal(lines, [SILENT_LINE], "once KWin has had its time, one line says so")
                follows_x11(program, f"{what}, later")
                program.stop()
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
