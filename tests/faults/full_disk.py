"""A full disk under the settings file: the settings folder is a small tmpfs of its own. A drag with space
left writes the file; with the disk filled up, a drag's write fails, the program goes on and the old file
stays whole; once space is back, the next drag's write succeeds. Needs root for the mount, and fails
without it."""

import errno
import os
import subprocess
import sys


from quorvia_testing.scenario import Scenario, settings_bytes
from quorvia_testing.desktop import holds_for, wait_until
from quorvia_testing.constants import STEADY


def fill_up(folder):
    """Writes one file until the file system refuses a single byte more."""
    path = os.path.join(folder, "filler")
    with open(path, "wb", buffering=0) as filler:
        for chunk in (65536, 4096, 1):
            try:
                while True:
                    filler.write(b"\0" * chunk)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
    return path


def one_byte_fits(folder):
    probe = os.path.join(folder, "probe")
    try:
        with open(probe, "wb", buffering=0) as handle:
            handle.write(b"x")
            os.fsync(handle.fileno())
        return True
    except OSError as error:
        if error.errno != errno.ENOSPC:
            raise
        return False
    finally:
        if os.path.exists(probe):
            os.remove(probe)


def main():
    with Scenario("faults: a full disk under the settings file") as s:
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0700", "quorvia-full-disk",
                                  s.appdata], capture_output=True, text=True)
        if not s.check(mounted.returncode == 0, "the settings folder's parent is a 64 KiB tmpfs of its own",
                       mounted.stderr.strip()):
            return 1
        try:
            folder = os.path.dirname(s.config_file)
            s.start_application("notepad.exe")
            program = s.start_program()

            with s.part("a drag with space left"):
                first = program.drag_overlay((-300, -100))
                old = settings_bytes("dark", first, True)
                s.check(wait_until(lambda: s.read_config() == old), "the release writes config.json",
                        f"{s.read_config()!r}")

            with s.part("the disk fills up"):
                filler = fill_up(s.appdata)
                s.check(not one_byte_fits(s.appdata), "not one more byte fits on the settings file's disk")

            with s.part("a drag on the full disk"):
                second = program.drag_overlay((120, 60))
                s.check(holds_for(program.running, STEADY), "the program goes on after its write failed",
                        program.log())
                info = program.overlay_info()
                s.check_equal((info["x"], info["y"]), second, "the overlay stays where it was dropped")
                s.check_equal(s.read_config(), old, "the old settings file is intact, byte for byte")
                s.check_equal(sorted(os.listdir(folder)), ["config.json"],
                              "the failed write leaves no unfinished file beside it")
                s.shot("after-drag-on-full-disk")

            with s.part("space comes back"):
                os.remove(filler)
                third = program.drag_overlay((40, 30))
                new = settings_bytes("dark", third, True)
                s.check(wait_until(lambda: s.read_config() == new),
                        "the next drag's write succeeds, with the newest position", f"{s.read_config()!r}")
                s.check(program.running(), "the program is still running")
                log = program.log()
                s.check(not any(mark in log for mark in ("ERROR: AddressSanitizer", "runtime error:")),
                        "no sanitizer report in the program's output", log)
                s.note(f"the program's output: {log.strip()!r}")
        finally:
            # The program keeps no file open there, so the folder can go while it still runs.
            if subprocess.run(["umount", s.appdata]).returncode != 0:
                subprocess.run(["umount", "-l", s.appdata])
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
