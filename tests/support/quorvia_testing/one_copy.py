"""One copy at a time as a test meets it: the names and places of the running copy's lock and socket, the
descriptors it holds, and a second start that hands over to it."""

import glob
import hashlib
import os

from . import desktop as x_desktop
from . import screen_reader
from .constants import CLOSE_BUTTON
from .desktop import wait_until


def instance_name(settings_file, env):
    """The name of the lock and the socket: a hash of what may run once (the settings file and the desktop
    session), as the program makes it and as anyone who knows both can make it too."""
    key = (f"{settings_file}\nsession={env.get('XDG_SESSION_ID', '')};display={env.get('DISPLAY', '')}"
           f";wayland={env.get('WAYLAND_DISPLAY', '')}")
    return "quorvia-" + hashlib.sha256(key.encode("utf-8")).hexdigest()[:20]


def instance_files(folder):
    """The lock and socket files of the program in a folder, by name."""
    found = glob.glob(os.path.join(glob.escape(folder), "quorvia-*.lock"))
    found += glob.glob(os.path.join(glob.escape(folder), "quorvia-*.socket"))
    return sorted(os.path.basename(path) for path in found)


def socket_in(folder):
    """The path of the running copy's socket in a folder, or None."""
    sockets = [name for name in instance_files(folder) if name.endswith(".socket")]
    return os.path.join(folder, sockets[0]) if len(sockets) == 1 else None


def cache_run_folder(home):
    """Where the program keeps its lock and socket when the runtime folder is not a private one of the
    user's (and XDG_CACHE_HOME is not set)."""
    return os.path.join(home, ".cache", "Quorvia", "run")


def descriptors_of(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def hide_with_close_button(s, program):
    close = screen_reader.overlay(program.pid).find("push button", CLOSE_BUTTON)
    x, y, width, height = close.extents()
    x_desktop.click(x + width // 2, y + height // 2)
    return s.check(wait_until(lambda: not program.overlay_visible()), "\"×\" hides the overlay")


def check_hand_over(s, program, when, **run_options):
    """A second start after the overlay's "×": it ends at once with status 0 saying so, and the running copy
    shows its overlay again. run_options go to Scenario.run_program (variables, cwd)."""
    if not hide_with_close_button(s, program):
        return False
    status, output = s.run_program(**run_options)
    ok = s.check_equal(status, 0, f"{when}: a second start ends with status 0")
    ok = s.check("déjà lancé" in output, f"{when}: it says the program runs", output) and ok
    ok = s.check(wait_until(program.overlay_visible), f"{when}: the running copy shows its overlay again") and ok
    return s.check(program.running(), f"{when}: the running copy goes on", program.log()) and ok
