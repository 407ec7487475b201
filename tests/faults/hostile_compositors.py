"""Compositor peers that answer nothing, or answer with a flood, met by the real program on an X11 desktop: a
SWAYSOCK or Hyprland signature left over from another session, a sway socket that never answers, a sway peer
that floods its events, one that announces a 60 MiB reply and trickles it, a Hyprland event socket whose line
never ends. In each, the program stays responsive and keeps following the X11 programs in front, its memory
stays within a bound, and a compositor that never answered is said once on standard error. After a flood, the
program comes back to the compositor once it behaves."""

import os
import sys
import threading

from quorvia_testing import desktop as x_desktop
from quorvia_testing.scenario import Scenario

import x11_following
from hyprland_endless_line import EndlessLineHyprland
from hyprland_endless_line import MAX_LINE
from sway_standin import SwayStandIn
from x11_following import FOLLOW_TIMEOUT, PAINT, start_applications

# The program keeps at most a message of 8 MiB and a turn's read on each of its two compositor connections
# (Hyprland: 1 MiB a line or an answer), and what it makes of one message (parsed JSON takes a few times its
# size); the allocator's own keeping adds to that. A read without bounds took 2.3 GiB within 10 s here.
MEMORY_MARGIN_MIB = 160
# A sanitizer build keeps freed blocks aside for a while (256 MiB of them by default), which would show as
# memory held: there, it keeps few.
SANITIZER_QUARANTINE = "quarantine_size_mb=16"
# Connections to the flooding peer to wait for: two for each try (commands and events), so three tries.
FLOODED_CONNECTIONS = 6


def resident_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


class MemoryWatch:
    """The largest resident size of a process, sampled while it runs."""

    def __init__(self, pid):
        self.pid = pid
        self.largest = 0.0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._sample, daemon=True)
        self._thread.start()

    def _sample(self):
        while not self._stop.is_set():
            size = resident_mib(self.pid)
            if size is None:
                return
            self.largest = max(self.largest, size)
            self._stop.wait(0.02)

    def stop(self):
        self._stop.set()
        self._thread.join(timeout=5)
        return self.largest


def fallback_lines(program):
    return [line for line in program.log().splitlines() if "ne répond pas" in line]


def main():
    if os.geteuid() == 0:
        raise SystemExit("run this as an ordinary user (tests/support/as_test_user.sh): root ignores permissions")
    with Scenario("compositor peers that answer nothing or too much") as s:
        applications = start_applications(s)
        paint = applications[1][0]
        baseline = {}

        def start(**variables):
            asan = ":".join(option for option in (os.environ.get("ASAN_OPTIONS"), SANITIZER_QUARANTINE) if option)
            return s.start_program_env(ASAN_OPTIONS=asan, **variables)

        def follows_x11(program, what):
            x11_following.follows_x11(s, program, applications, what)

        def memory_bounded(program, watch, what):
            largest = max(watch.stop(), resident_mib(program.pid) or 0)
            bound = baseline["rss"] + MEMORY_MARGIN_MIB
            s.check(largest <= bound, f"{what}: memory stays bounded",
                    f"largest resident size {largest:.0f} MiB, bound {bound:.0f} MiB "
                    f"(calm {baseline['rss']:.0f} MiB + {MEMORY_MARGIN_MIB} MiB)")
            s.note(f"{what}: largest resident size {largest:.0f} MiB (calm {baseline['rss']:.0f} MiB)")

        def said_once(program, start, what):
            lines = fallback_lines(program)
            s.check(len(lines) == 1 and lines[0].startswith("quorvia : " + start), what, f"lines {lines!r}")

        with s.part("a SWAYSOCK that names nothing"):
            missing = os.path.join(s.runtime, "sway-ipc.left-over.sock")
            program = start(SWAYSOCK=missing)
            follows_x11(program, "SWAYSOCK naming nothing")
            said_once(program, f"sway ne répond pas sur « {missing} » (SWAYSOCK) : Quorvia suit les programmes X11.",
                      "one line on standard error says so, and that X11 programs are followed")
            baseline["rss"] = resident_mib(program.pid)
            program.stop()

        with s.part("a Hyprland signature that names nothing"):
            program = start(HYPRLAND_INSTANCE_SIGNATURE="left_over_0_0")
            follows_x11(program, "a Hyprland signature naming nothing")
            said_once(program, "Hyprland ne répond pas pour « left_over_0_0 » (HYPRLAND_INSTANCE_SIGNATURE) : "
                               "Quorvia suit les programmes X11.", "one line on standard error says so")
            program.stop()

        with s.part("a sway socket that never answers"):
            sway = SwayStandIn(os.path.join(s.runtime, "mute.sock"), "mute", paint.pid, "mspaint")
            program = start(SWAYSOCK=sway.path)
            follows_x11(program, "a silent sway")
            s.check(x_desktop.wait_until(lambda: fallback_lines(program), timeout=FOLLOW_TIMEOUT),
                    "once its time to answer is over, it is passed over")
            said_once(program, "sway ne répond pas sur", "and one line on standard error says so")
            program.stop()
            sway.stop()

        with s.part("a sway peer that floods its events"):
            sway = SwayStandIn(os.path.join(s.runtime, "flood.sock"), "flood", paint.pid, "mspaint")
            program = start(SWAYSOCK=sway.path)
            watch = MemoryWatch(program.pid)
            s.check(x_desktop.wait_until(lambda: sway.flooded_bytes > (16 << 20), timeout=FOLLOW_TIMEOUT),
                    "the peer floods", f"{sway.flooded_bytes} bytes sent")
            follows_x11(program, "while the peer floods")
            s.check(x_desktop.wait_until(lambda: sway.connections >= FLOODED_CONNECTIONS, timeout=30),
                    "the flooding peer is dropped and connected to again, and again", f"{sway.connections} connections")
            follows_x11(program, "after floods and reconnections")
            memory_bounded(program, watch, "flooded")
            s.check_equal(fallback_lines(program), [], "a compositor that answered is not said to be silent")
            # Now sway behaves: its focused window (Paint) is followed again, while X11 has Bloc-notes in front.
            sway.mode = "good"
            labels = program.wait_labels(lambda labels: labels[:1] == [PAINT], timeout=90)
            s.check(labels and labels[:1] == [PAINT], "once the peer behaves, the program follows sway again",
                    f"labels {labels!r}, {sway.connections} connections, {sway.trees_sent} trees sent")
            program.stop()
            sway.stop()

        with s.part("a sway reply that announces 60 MiB and trickles it"):
            sway = SwayStandIn(os.path.join(s.runtime, "huge.sock"), "huge", paint.pid, "mspaint")
            program = start(SWAYSOCK=sway.path)
            watch = MemoryWatch(program.pid)
            s.check(x_desktop.wait_until(lambda: sway.trickles_cut >= 1, timeout=FOLLOW_TIMEOUT),
                    "the reply is refused at its header: the program closes the connection it comes on",
                    f"{sway.trickles_cut} trickles cut short")
            follows_x11(program, "while the peer trickles")
            memory_bounded(program, watch, "60 MiB announced")
            program.stop()
            sway.stop()

        with s.part("a Hyprland event line that never ends"):
            hyprland = EndlessLineHyprland(s.runtime, "endless_0_0")
            hyprland.activate(paint.pid, "mspaint", "Paint", 0x5500)
            program = start(HYPRLAND_INSTANCE_SIGNATURE="endless_0_0")
            watch = MemoryWatch(program.pid)
            s.check(x_desktop.wait_until(lambda: hyprland.cut >= 1, timeout=FOLLOW_TIMEOUT),
                    "the line is cut off: the program closes the event socket", f"{hyprland.sent} bytes sent")
            s.check(hyprland.sent > MAX_LINE, "after more than the longest line taken",
                    f"{hyprland.sent} bytes sent")
            follows_x11(program, "after the line")
            memory_bounded(program, watch, "an endless line")
            program.stop()
            hyprland.stop()
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
