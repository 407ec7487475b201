"""One copy at a time under Wine: the running copy keeps one lock in the user's profile, a second start hands
over to it (the overlay the tray icon hid comes back) and ends with status 0 saying so, and the end of the
Windows session lets go of the lock before the process is ended. A lock left by a copy that was killed does not
stop the next start, even when its process id has been given to another process since."""

import glob
import os
import sys

from quorvia_testing.desktop import wait_until
from wine_scenario import WineScenario


def main():
    with WineScenario("wine 7: one copy at a time") as s:
        profile = s.wine.unix_path(s.probe("env", "USERPROFILE")["value"])

        def locks():
            return glob.glob(os.path.join(glob.escape(profile), "quorvia-*.lock"))

        s.start_application("inconnu.exe")
        program = s.start_program()
        s.check_equal(len(locks()), 1, "the running copy holds one lock in the user's profile")

        with s.part("a second start"):
            program.click_tray(1)
            s.check(wait_until(lambda: program.overlay() is None), "a left click on the icon hides the overlay")
            second = s.wine.run(os.path.join(s.folder, "quorvia.exe"), check=False, timeout=60)
            output = (second.stdout + second.stderr).decode("utf-8", errors="replace")
            s.check_equal(second.returncode, 0, "a second start ends with status 0")
            s.check("déjà lancé" in output, "and says the program runs", output)
            s.check(wait_until(program.overlay), "the running copy shows its overlay again")
            s.check(program.running(), "and goes on")

        with s.part("a lock left by a killed copy whose process id another process has now"):
            lock = locks()[0]
            with open(lock, "rb") as held:
                content = held.read().split(b"\n")
            program.process.kill()
            program.process.wait(timeout=30)
            s.check_equal(locks(), [lock], "the killed copy leaves its lock file")
            other = s.probe.windows("inconnu.exe")[0]["pid"]
            with open(lock, "wb") as left:
                left.write(b"\n".join([str(other).encode()] + content[1:]))
            program = s.start_program()
            s.check(program.running() and program.overlay() is not None,
                    "the next start runs and shows its overlay", program.log())
            s.check("déjà lancé" not in program.log(), "and does not take the other process for a running copy")
            s.check_equal(len(locks()), 1, "it holds the one lock")

        with s.part("the end of the session"):
            s.wine.run("wineboot", "--end-session", check=False, timeout=60)
            s.check(program.wait_exit(timeout=30) is not None, "the end of the session ends the program")
            s.check_equal(locks(), [], "its lock is gone with it")
        s.check_no_crash(program)
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
