"""The program ended by the system as "Quitter" ends it: SIGTERM (a logout, a service manager), SIGINT
(Ctrl+C in a terminal) and SIGHUP (its terminal closed) end it with status 0, its lock and socket removed
and its settings file intact, and the next start runs as usual."""

import os
import signal
import sys

from quorvia_testing import one_copy
from quorvia_testing.scenario import Scenario, settings_bytes

# What the program says at its end: the status of "Quitter".
SIGNALS = [("SIGTERM", signal.SIGTERM, 0), ("SIGINT", signal.SIGINT, 0), ("SIGHUP", signal.SIGHUP, 0)]


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main():
    # Started in the background by a shell, this test has SIGINT ignored, and a program keeps a signal
    # ignored by whoever started it: its copies are started as from a terminal instead.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    with Scenario("faults: ended by a signal") as s:
        s.start_application("notepad.exe")
        settings = settings_bytes("light", (400, 200), False)
        os.makedirs(os.path.dirname(s.config_file), exist_ok=True)
        write(s.config_file, settings)

        for name, number, expected in SIGNALS:
            with s.part(name):
                program = s.start_program()
                program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"])
                s.check_equal(len(one_copy.instance_files(s.runtime)), 2,
                              "the running copy keeps a lock and a socket in the runtime folder")
                program.process.send_signal(number)
                status = program.wait_exit(timeout=30)
                s.check_equal(status, expected, f"{name} ends the program with status {expected}")
                s.check_equal(one_copy.instance_files(s.runtime), [], "its lock and socket are gone")
                s.check_equal(s.read_config(), settings, "config.json is intact, byte for byte")

        with s.part("the next start"):
            program = s.start_program()
            s.check(program.wait_labels(lambda labels: labels[:1] == ["Bloc-notes"]),
                    "runs as usual and shows the application in front")
            one_copy.check_hand_over(s, program, "after the ends by signal")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
