"""The way the window in front is followed, forced with QUORVIA_BACKEND, met by the real program on an X11
desktop: "none" follows nothing, so the overlay keeps its first state whatever comes to the front; "x11" follows
the X11 programs without trying the sway socket that SWAYSOCK names; a value the program does not know is said
once on standard error, and the program then chooses as if nothing were forced."""

import os
import sys

from quorvia_testing import desktop as x_desktop
from quorvia_testing.scenario import Scenario

import x11_following
from x11_following import start_applications

# Long enough for ten ticks of the program's foreground poll.
STEADY = 1.0
UNKNOWN_LINE = ("quorvia : la valeur « wayland » de QUORVIA_BACKEND n'est pas connue (x11, sway, hyprland, kwin, "
                "gnome ou none) : Quorvia choisit lui-même comment suivre les fenêtres.")


def main():
    with Scenario("the way of following the window in front, forced") as s:
        applications = start_applications(s)
        # A socket left over from another session: followed by itself, the program would try it and say so.
        nobody = os.path.join(s.runtime, "sway-ipc.nobody.sock")

        with s.part("QUORVIA_BACKEND=none"):
            program = s.start_program_env(QUORVIA_BACKEND="none")
            for app, _ in applications:
                x_desktop.activate(app.window)
                s.check(x_desktop.holds_for(lambda: program.overlay_labels(clip=False) == ["Quorvia"], STEADY),
                        f"with {app.name} in front the overlay keeps its title over an empty content area",
                        f"labels {program.overlay_labels(clip=False)!r}")
            program.stop()

        with s.part("QUORVIA_BACKEND=x11 beside a SWAYSOCK"):
            program = s.start_program_env(QUORVIA_BACKEND="x11", SWAYSOCK=nobody)
            x11_following.follows_x11(s, program, applications, "forced onto X11")
            s.check_equal([line for line in program.log().splitlines() if "sway" in line], [],
                          "the sway socket is not tried, and nothing is said of it")
            program.stop()

        with s.part("a value the program does not know"):
            program = s.start_program_env(QUORVIA_BACKEND="wayland", SWAYSOCK=nobody)
            x11_following.follows_x11(s, program, applications, "an unknown value")
            lines = program.log().splitlines()
            s.check_equal([line for line in lines if "QUORVIA_BACKEND" in line], [UNKNOWN_LINE],
                          "the value is said once on standard error")
            s.check(x_desktop.wait_until(lambda: [line for line in program.log().splitlines()
                                                  if "sway ne répond pas" in line]),
                    "the program chose as if nothing were forced: it tried SWAYSOCK and said so",
                    program.log())
            program.stop()
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
