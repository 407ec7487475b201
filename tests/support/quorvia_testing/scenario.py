"""One end-to-end scenario: a private profile, the program and the applications in front as real processes,
soft checks that let the rest of a scenario run after a failure, screenshots, and the ending of everything
started here, by pid, also when a check fails or the run is interrupted."""

import argparse
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import time

from gi.repository import GLib

from . import desktop as x_desktop
from . import screen_reader
from .checks import ScenarioChecks
from .constants import CLOSE_BUTTON, MENU_ENTRIES, SETTINGS_SIZE, SETTINGS_TITLE
from .private_home import PrivateHome
from .processes import ProgramProcess, end_process
from .screenshot import Screenshot
from .desktop import wait_until

# Two clicks on the tray icon closer than the double-click interval (400 ms by default) are a double click,
# which does not toggle the overlay; a user's separate clicks are further apart.
_TRAY_CLICK_GAP = 0.7


class Application:
    """A stand-in for a user's application: the project's demo window run under an executable name."""

    def __init__(self, process, window, name, keys_file=None):
        self.process = process
        self.window = window
        self.name = name
        self.keys_file = keys_file

    @property
    def pid(self):
        return self.process.pid

    def keys_received(self):
        """Every key the window received so far, in order, when it was started with record_keys: tuples
        (kind, keysym, state, time), kind "press" or "release", the modifier state and the X server's time in
        milliseconds as the event gave them."""
        with open(self.keys_file) as keys:
            return [(kind, int(keysym, 16), int(state, 16), int(time))
                    for kind, keysym, state, time in (line.split() for line in keys if line.endswith("\n"))]


class Program(ProgramProcess):
    # What an assistive tool reads.
    def overlay_labels(self, clip=True):
        """The overlay's labels in visual order, or None when the program shows no overlay."""
        for _ in range(5):
            try:
                return screen_reader.overlay_labels(self.pid, clip)
            except GLib.Error:  # an object went away between two reads: read the tree again
                time.sleep(0.05)
        return screen_reader.overlay_labels(self.pid, clip)

    def overlay_title(self):
        """The overlay's title, read also while the overlay is hidden."""
        window = screen_reader.overlay(self.pid)
        title = window.find("label") if window else None
        return title.name if title else None

    def notice_texts(self):
        """The texts of the notices the program shows from its tray icon (its windows other than the overlay
        and the settings window)."""
        texts = []
        for window in screen_reader.top_levels(self.pid):
            if window.find("push button", CLOSE_BUTTON) is not None or window.name == SETTINGS_TITLE:
                continue
            texts += [item.name for item in window.descendants() if item.role == "label" and item.name]
        return texts

    def wait_notice(self, start, timeout=10):
        """The text of the first notice that begins with start, once one shows; None at the limit."""
        found = wait_until(lambda: [t for t in self.notice_texts() if t.startswith(start)] or None,
                           timeout=timeout)
        return found[0] if found else None

    def wait_labels(self, predicate, timeout=10):
        """Waits until the overlay's visible labels satisfy predicate; returns the last labels read."""
        last = [None]

        def probe():
            last[0] = self.overlay_labels()
            return last[0] is not None and predicate(last[0])

        wait_until(probe, timeout=timeout)
        return last[0]

    # What the window system shows.
    def _x_window(self, width, height):
        for window in x_desktop.windows_of(self.pid):
            info = x_desktop.window_info(window)
            if info and (info["width"], info["height"]) == (width, height) and not info["override_redirect"]:
                return window
        return None

    def overlay_window(self):
        return self._x_window(320, 450)

    def settings_x_window(self):
        return self._x_window(*SETTINGS_SIZE)

    def overlay_info(self):
        window = self.overlay_window()
        return x_desktop.window_info(window) if window else None

    def drag_overlay(self, delta, steps=6):
        """Drags the overlay by its title with the mouse; returns where its top-left corner is dropped."""
        start = self.overlay_info()
        grip = (start["x"] + 60, start["y"] + 20)
        target = (start["x"] + delta[0], start["y"] + delta[1])
        x_desktop.mouse_move(*grip)
        x_desktop.mouse_down()
        for step in range(1, steps + 1):
            x_desktop.mouse_move(grip[0] + delta[0] * step // steps, grip[1] + delta[1] * step // steps)
        wait_until(lambda: (self.overlay_info() or {}).get("x") == target[0]
                   and self.overlay_info().get("y") == target[1])
        x_desktop.mouse_up()
        return target

    def overlay_visible(self):
        info = self.overlay_info()
        return bool(info and info["viewable"])

    def tray_icon(self):
        """The program's icon inside trayer's panel, viewable, with its geometry; None when not embedded."""
        for icon in x_desktop.tray_embedded_windows(set(x_desktop.windows_of(self.pid))):
            info = x_desktop.window_info(icon["window"])
            if info and info["viewable"] and info["width"] > 0:
                return icon
        return None

    def popup_window(self):
        """The program's open popup (a menu, a combo box's list): a viewable override-redirect window that is
        neither the tray icon (embedded windows are override-redirect too) nor a tooltip."""
        windows = x_desktop.windows_of(self.pid)
        embedded = {icon["window"] for icon in x_desktop.tray_embedded_windows(set(windows))}
        for window in windows:
            info = x_desktop.window_info(window)
            if window in embedded or not info or not (info["viewable"] and info["override_redirect"]):
                continue
            kind = x_desktop.window_property(window, "_NET_WM_WINDOW_TYPE") or []
            if "_NET_WM_WINDOW_TYPE_TOOLTIP" not in kind:
                return window
        return None

    # What the user does.
    def click_tray(self, button=1):
        icon = wait_until(self.tray_icon)
        if not icon:
            raise AssertionError("the tray icon is not embedded in the tray")
        gap = self.scenario.last_tray_click + _TRAY_CLICK_GAP - time.monotonic()
        if gap > 0:
            time.sleep(gap)
        x_desktop.click(icon["x"] + icon["width"] // 2, icon["y"] + icon["height"] // 2, button)
        self.scenario.last_tray_click = time.monotonic()

    def pick_from_popup(self, entries, entry):
        """Clicks an entry of the popup that has just opened, given the popup's entries top to bottom.

        Qt's popups are not in the accessibility tree, and the keyboard reaches one only when its grab
        succeeded, so the entries are found on screen: the popup's rows of text, top to bottom."""
        popup = wait_until(self.popup_window)
        if not popup:
            raise AssertionError(f"no popup opened to pick {entry!r} from")
        info = x_desktop.window_info(popup)
        rect = (info["x"], info["y"], info["width"], info["height"])

        def painted_rows():
            bands = Screenshot.take().text_bands(rect)
            return bands if len(bands) == len(entries) else None

        rows = wait_until(painted_rows, timeout=5)
        if not rows:
            self.scenario.shot("popup")
            x_desktop.key("Escape")
            raise AssertionError(f"the popup does not show {len(entries)} rows of text")
        x_desktop.click(info["x"] + info["width"] // 2, rows[entries.index(entry)])
        if not wait_until(lambda: not (x_desktop.window_info(popup) or {}).get("viewable"), timeout=5):
            self.scenario.shot("popup")
            x_desktop.key("Escape")
            raise AssertionError(f"the popup stayed open after a click on {entry!r}")

    def pick_from_tray_menu(self, entry):
        """Opens the icon's context menu with a right click and clicks an entry."""
        self.click_tray(3)
        self.pick_from_popup(MENU_ENTRIES, entry)

    def click_accessible(self, accessible):
        x, y, width, height = accessible.extents()
        x_desktop.click(x + width // 2, y + height // 2)


class Scenario(ScenarioChecks):
    def __init__(self, name, report=True):
        """report: print every check and the closing count (a demonstration prints only failures)."""
        parser = argparse.ArgumentParser()
        parser.add_argument("--program", required=True)
        parser.add_argument("--demo-window", required=True)
        parser.add_argument("--shots", required=True)
        parser.add_argument("--shortcuts-tool", help="quorvia-shortcuts (default: beside the program)")
        args = parser.parse_args()
        super().__init__(os.path.abspath(args.shots), report)
        self.name = name
        self.program_path = os.path.abspath(args.program)
        self.demo_window = os.path.abspath(args.demo_window)
        self.shortcuts_tool = os.path.abspath(
            args.shortcuts_tool or os.path.join(os.path.dirname(self.program_path), "quorvia-shortcuts"))
        self.last_tray_click = 0.0
        self._processes = []
        self._program_count = 0
        self._entry_count = 0

    # Set-up and tear-down.
    def __enter__(self):
        for tool in ("xprop", "xwininfo", "xdotool", "wmctrl", "import"):
            if shutil.which(tool) is None:
                raise SystemExit(f"{tool} is missing")
        for variable in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            if not os.environ.get(variable):
                raise SystemExit(f"{variable} is not set: run this under tests/support/with_desktop.sh --atspi")
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
        os.makedirs(self.shots, exist_ok=True)
        for old in os.listdir(self.shots):  # what an earlier run left
            if old.endswith((".png", ".log")):
                os.remove(os.path.join(self.shots, old))
        self.private = PrivateHome(prefix="quorvia-e2e-")
        self.root = self.private.root
        self.home = self.private.home
        self.config_home = self.private.config_home
        self.appdata = self.private.appdata
        self.runtime = self.private.runtime
        self.apps = os.path.join(self.root, "apps")
        os.makedirs(self.apps)
        self.config_file = self.private.settings_file
        self.autostart_entry = self.private.autostart_entry
        if self.report:
            print(f"== {self.name}")
        return self

    def __exit__(self, kind, value, trace):
        try:
            self._record_unfinished(kind, value)
        finally:  # also when printing fails, say on a closed pipe
            for process in reversed(self._processes):
                try:
                    end_process(process)
                except (OSError, subprocess.SubprocessError) as error:
                    print(f"could not end process {process.pid}: {error}")
            shutil.rmtree(self.root, ignore_errors=True)
        self._print_totals()
        return False

    # Processes.
    def _spawn(self, command, **options):
        process = subprocess.Popen(command, **options)
        self._processes.append(process)
        return process

    def program_environment(self):
        env = dict(os.environ)
        for variable in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_ACCESSIBILITY"):
            env.pop(variable, None)
        env.update(self.private.variables(), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        return env

    def start_program(self, *args, overlay_shown=True):
        """Starts the program as a user would; waits until its overlay is in the accessibility tree, or, for a
        program that starts with the overlay hidden (overlay_shown false), until its tray icon is embedded."""
        return self._start(self.program_path, args, {}, overlay_shown=overlay_shown)

    def start_program_at(self, path, *args):
        """Starts another copy of the program (an install elsewhere), like start_program."""
        return self._start(path, args, {})

    def start_program_env(self, *args, cwd=None, **variables):
        """Starts the program with some variables of its environment replaced, or removed when None, and in
        another current folder than the home when cwd is given."""
        return self._start(self.program_path, args, variables, cwd)

    def start_program_through(self, wrapper, *args):
        """Starts the program through a command that sets up its surroundings and then becomes the program
        (exec, same process id): wrapper is that command as a list, the program's path is added after it."""
        return self._start(self.program_path, args, {}, wrapper=wrapper)

    def _start(self, path, args, variables, cwd=None, wrapper=(), overlay_shown=True):
        self._program_count += 1
        log_path = os.path.join(self.shots, f"program-{self._program_count}.log")
        log = open(log_path, "w")
        env = self.program_environment()
        for name, value in variables.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        process = self._spawn([*wrapper, path, *args], env=env, stdout=log,
                              stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, cwd=cwd or self.home)
        log.close()
        program = Program(self, process, log_path)
        # A window never shown is not in the accessibility tree yet.
        up = (lambda: screen_reader.overlay(program.pid) is not None) if overlay_shown else program.tray_icon
        ready = wait_until(lambda: not program.running() or up(), timeout=20)
        if not program.running() or not ready:
            raise AssertionError(f"the program did not come up (status {process.poll()}):\n{program.log()}")
        return program

    def run_program(self, *args, timeout=30, cwd=None, **variables):
        """Runs the program to its end (a start that hands over or refuses); returns (status, output)."""
        env = self.program_environment()
        for name, value in variables.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        done = subprocess.run([self.program_path, *args], env=env, capture_output=True, timeout=timeout,
                              stdin=subprocess.DEVNULL, cwd=cwd or self.home)
        return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")

    def start_application(self, name, title=None, options=(), record_keys=False):
        """Starts a copy of the demo window named name; returns once its window is mapped and active.
        options go to the demo window before the title (such as --transient-for WINDOW); with record_keys the
        window records every key it receives (Application.keys_received)."""
        path = os.path.join(self.apps, name)
        if not os.path.exists(path):
            shutil.copy2(self.demo_window, path)
        keys_file = None
        if record_keys:
            keys_file = os.path.join(self.root, f"keys-{name}-{len(self._processes)}.log")
            options = ["--record", keys_file, *options]
        process = self._spawn([path, *options, title or name], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        ready, _, _ = select.select([process.stdout], [], [], 10)
        line = process.stdout.readline().strip() if ready else b""
        if not line.isdigit():
            raise AssertionError(f"{name} did not map its window")
        app = Application(process, int(line), name, keys_file)
        if not wait_until(lambda: x_desktop.active_window() == app.window, timeout=5):
            x_desktop.activate(app.window)
        return app

    # Files.
    def read_config(self):
        try:
            with open(self.config_file, "rb") as config:
                return config.read()
        except FileNotFoundError:
            return None

    def shipped_file(self, file_name):
        return os.path.join(os.path.dirname(self.program_path), "data", "shortcuts", file_name)

    def shortcut_entry(self, file_name):
        with open(self.shipped_file(file_name), encoding="utf-8") as shortcuts:
            return json.load(shortcuts)

    # What the overlay must show, as the program itself builds it.
    def sheet_labels(self, path, held=None):
        """What a screen reader reads on the overlay for the shortcut file at path, in order: the texts that
        `quorvia-shortcuts sheet` prints, read and built by the program's own code for this system; with held
        ("Ctrl+Maj"), what it reads while those modifier keys are held."""
        if not os.access(self.shortcuts_tool, os.X_OK):
            raise AssertionError(f"{self.shortcuts_tool} is missing: it tells what the overlay must show")
        command = [self.shortcuts_tool, "sheet", path] + (["--held", held] if held else [])
        done = subprocess.run(command, capture_output=True, timeout=30, stdin=subprocess.DEVNULL)
        if done.returncode != 0:
            raise AssertionError(f"quorvia-shortcuts sheet {path} ended with status {done.returncode}: "
                                 f"{done.stderr.decode('utf-8', 'replace')}")
        return json.loads(done.stdout.decode("utf-8"))

    def shipped_sheet_labels(self, file_name):
        """What the overlay shows for a shipped shortcut file (data/shortcuts beside the program)."""
        return self.sheet_labels(self.shipped_file(file_name))

    def entry_labels(self, entry):
        """What the overlay shows for a shortcut file holding entry, written for the question into a folder of
        this run that the program does not read."""
        folder = os.path.join(self.root, "sheets")
        os.makedirs(folder, exist_ok=True)
        self._entry_count += 1
        path = os.path.join(folder, f"entry-{self._entry_count}.json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump(entry, out, ensure_ascii=False)
        return self.sheet_labels(path)


def settings_bytes(theme, position, launch_at_startup, overlay_display="always",
                   search_shortcut="Ctrl+Alt+Maj+K"):
    """The settings file exactly as the program writes it."""
    lines = ["{", f'  "theme": "{theme}",']
    if position is None:
        lines.append('  "window_position": null,')
    else:
        lines += ['  "window_position": {', f'    "x": {position[0]},', f'    "y": {position[1]}', "  },"]
    lines += [f'  "launch_at_startup": {"true" if launch_at_startup else "false"},',
              f'  "overlay_display": "{overlay_display}",', f'  "search_shortcut": "{search_shortcut}"', "}"]
    return "\r\n".join(lines).encode("utf-8")
