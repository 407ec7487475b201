"""One copy at a time when another local user got to the shared places first (run by squatter.py, as the
ordinary user quorvia-test): without XDG_RUNTIME_DIR, with Qt's fallback runtime folder made by the other
user, and a lock and a listening socket of the program's name in every place anyone may write in (/tmp,
that folder, the current folder), the program still starts, keeps its lock and socket in a private folder
under its cache folder, and a second start hands over to it; the other user receives nothing. The same when
XDG_RUNTIME_DIR names a folder of another user's, or one of the user's own that others may enter."""

import os
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import squatter  # noqa: E402
from quorvia_testing import one_copy  # noqa: E402
from quorvia_testing.scenario import Scenario  # noqa: E402


def mode_of(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


def own_files(folder):
    """The program's lock and socket names in a folder that belong to this user."""
    return [name for name in one_copy.instance_files(folder)
            if os.lstat(os.path.join(folder, name)).st_uid == os.getuid()]


def check_private_copy(s, runtime, shared, unused_folder=None):
    """Starts the program with XDG_RUNTIME_DIR as given (None: unset) from the shared current folder; checks
    where it keeps its files and that a second start hands over; ends it."""
    variables = {"XDG_RUNTIME_DIR": runtime, "XDG_CACHE_HOME": None, "cwd": shared}
    program = s.start_program_env(**variables)
    run = one_copy.cache_run_folder(s.home)
    files = one_copy.instance_files(run) if os.path.isdir(run) else []
    s.check(len(files) == 2 and files[0].endswith(".lock") and files[1].endswith(".socket"),
            "the program starts and keeps its lock and socket in its cache folder", f"{files}\n{program.log()}")
    s.check_equal(oct(mode_of(run)), oct(0o700), "a folder only the user may enter")
    s.check_equal(os.lstat(run).st_uid, os.getuid(), "and the user's own")
    s.check_equal(own_files(shared), [], "nothing of the program's in the current folder")
    if unused_folder:
        s.check_equal(own_files(unused_folder), [], "nothing in the runtime folder it was given")
    one_copy.check_hand_over(s, program, "a second start", **variables)
    program.stop()
    s.check_equal(one_copy.instance_files(run), [], "its end removes both")


def main():
    control = os.environ.get("QUORVIA_SQUATTER")
    shared = os.environ.get("QUORVIA_SHARED_FOLDER")
    if not control or not shared:
        raise SystemExit("run this under tests/faults/squatter.py, which makes the other user")
    if os.geteuid() == 0:
        raise SystemExit("run this as an ordinary user (tests/support/as_test_user.sh)")
    with Scenario("faults: one copy at a time with another user in the shared places") as s:
        s.start_application("notepad.exe")
        env = s.program_environment()
        name = one_copy.instance_name(s.config_file, env)
        squatted = squatter.ask(control, {"squat": {"name": name,
                                                    "folders": ["/tmp", squatter.FALLBACK_RUNTIME, shared]}})
        s.check("squatted" in squatted, "the other user holds the program's lock and socket names", f"{squatted}")
        s.check(os.lstat(squatter.FALLBACK_RUNTIME).st_uid != os.getuid(),
                "and Qt's fallback runtime folder of this user")

        with s.part("without XDG_RUNTIME_DIR"):
            check_private_copy(s, None, shared)
        with s.part("XDG_RUNTIME_DIR of another user"):
            check_private_copy(s, squatter.FALLBACK_RUNTIME, shared)
        with s.part("XDG_RUNTIME_DIR of the user's own, open to others"):
            open_runtime = os.path.join(s.root, "open-runtime")
            os.makedirs(open_runtime)
            os.chmod(open_runtime, 0o755)
            check_private_copy(s, open_runtime, shared, unused_folder=open_runtime)

        report = squatter.ask(control, {"report": True})
        s.check_equal(report.get("received"), [], "the other user received nothing: no connection, no request")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
