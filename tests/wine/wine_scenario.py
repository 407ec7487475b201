"""One scenario of the Windows program under Wine: a private Wine session on the virtual desktop of
tests/support/with_desktop.sh (one wineserver kept for the whole scenario), the program and the
applications in front as real Windows processes, what Windows says about them read through the project's
probe, what they show compared pixel for pixel with renderings made by the program's own code, and the
ending of everything started here, also when a check fails or the run is interrupted.

Wine keeps the Windows side of the user's profile in the prefix (C:\\users\\<name>): %APPDATA% there is
the prefix's, whatever the Unix environment says. Each scenario therefore starts by removing what the
program and its installer leave in the prefix (the settings folder, the Run value, an installation), and
gives Wine a home, configuration and runtime folder of its own."""

import argparse
import contextlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from quorvia_testing import desktop as x_desktop
from quorvia_testing.desktop import wait_until
from quorvia_testing.checks import ScenarioChecks
from quorvia_testing.constants import CLOSE_BUTTON, MENU_ENTRIES, SETTINGS_TITLE
from quorvia_testing.private_home import PrivateHome
from quorvia_testing.processes import ProgramProcess, end_process
from quorvia_testing.screenshot import Screenshot

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvia"
# The violet of the program's icon: the key's face, inside the ring of its Q.
ICON_COLOUR = (0x7C, 0x3A, 0xED)


def _read_ppm(path):
    with open(path, "rb") as image:
        return Screenshot.from_ppm(image.read())


def crop(image, rect):
    """The pixels of rect (x, y, width, height) of a screenshot, as an image of their own."""
    x, y, width, height = rect
    stride = image.width * 3
    rows = [image.pixels[(y + row) * stride + x * 3:(y + row) * stride + (x + width) * 3] for row in range(height)]
    return Screenshot(width, height, b"".join(rows))


def differing_pixels(first, second):
    """How many pixels differ between two images of the same size (all of them when the sizes differ)."""
    if (first.width, first.height) != (second.width, second.height):
        return max(first.width * first.height, second.width * second.height)
    a, b = first.pixels, second.pixels
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def side_by_side(first, second):
    height = max(first.height, second.height)
    width = first.width + second.width + 4
    rows = []
    for y in range(height):
        row = b""
        for image in (first, second):
            part = image.pixels[y * image.width * 3:(y + 1) * image.width * 3] if y < image.height else b""
            row += part + b"\xff\x00\xff" * (image.width - len(part) // 3)
            if image is first:
                row += b"\xff\x00\xff" * 4
        rows.append(row)
    return Screenshot(width, height, b"".join(rows))


class Reference:
    """A window as the program's own code renders it (tests/wine/render): its pixels and its texts."""

    def __init__(self, folder, name):
        self.name = name
        self.image = _read_ppm(os.path.join(folder, name + ".ppm"))
        with open(os.path.join(folder, name + ".json"), encoding="utf-8") as texts:
            self.layout = json.load(texts)

    def texts(self, visible=True):
        """The texts of its widgets in reading order; with visible, only those not scrolled out of view."""
        return [t["text"] for t in self.layout["texts"]
                if not visible or (t["visible_rect"][2] > 0 and t["visible_rect"][3] > 0)]

    def widget(self, kind, text=None):
        for item in self.layout["texts"]:
            if item["kind"] == kind and (text is None or item["text"] == text):
                return item
        raise KeyError(f"{self.name} has no {kind} {text!r}")

    def region(self, rect):
        return crop(self.image, rect)


class Wine:
    """Wine commands in the scenario's prefix and environment."""

    def __init__(self, prefix, env):
        self.prefix = prefix
        self.env = env

    def run(self, *args, timeout=30, check=True):
        """Runs a Windows program to its end. Its output goes through files, not pipes: the first program
        of a Wine session starts Wine's own services, which inherit its output and would hold a pipe open
        long after the program ended."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            returncode = subprocess.run(["wine", *args], env=self.env, stdout=out, stderr=err, timeout=timeout,
                                        stdin=subprocess.DEVNULL).returncode
            out.seek(0)
            err.seek(0)
            result = subprocess.CompletedProcess(args, returncode, out.read(), err.read())
        if check and result.returncode != 0:
            raise AssertionError(f"wine {' '.join(args)} ended with {result.returncode}:\n"
                                 f"{result.stderr.decode(errors='replace')}")
        return result

    def unix_path(self, windows_path):
        result = subprocess.run(["winepath", "-u", windows_path], env=self.env, capture_output=True, timeout=30,
                                check=True, stdin=subprocess.DEVNULL)
        return result.stdout.decode().strip()

    def windows_path(self, unix_path):
        result = subprocess.run(["winepath", "-w", unix_path], env=self.env, capture_output=True, timeout=30,
                                check=True, stdin=subprocess.DEVNULL)
        return result.stdout.decode().strip()

    def registry_values(self, key):
        """The values of a registry key as reg.exe lists them ({name: (type, data)}), None without the key."""
        result = self.run("reg", "query", key, check=False)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode("utf-8", errors="replace").splitlines():
            parts = line.strip().split("    ")
            if len(parts) >= 3 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], "    ".join(parts[2:]))
        return values


class WineSession:
    """A Wine session of its own in a prefix: a private home, configuration and runtime folder for Wine and
    the programs it runs (apps holds copies of applications to start), one wineserver kept for the whole
    session (a Windows program then starts in a tenth of a second instead of three), and at the end every
    Windows process of the prefix ended with the server."""

    def __init__(self, prefix, home_prefix="quorvia-wine-"):
        self.prefix = prefix
        self._home_prefix = home_prefix
        self._server = None
        self.root = None

    def start(self):
        private = PrivateHome(prefix=self._home_prefix)
        self.root = private.root
        self.apps = os.path.join(self.root, "apps")
        os.makedirs(self.apps)
        env = private.environment()
        for variable in ("WINEARCH", "WINESERVER", "WINELOADER", "WINEPATH", "QT_QPA_PLATFORM", "QT_PLUGIN_PATH"):
            env.pop(variable, None)
        env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d",
                   XDG_DATA_HOME=os.path.join(private.home, "data"),
                   XDG_CACHE_HOME=os.path.join(private.home, "cache"))
        self.wine = Wine(self.prefix, env)
        # A server left by an interrupted run of this prefix would carry its windows into this one.
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=30)
        subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=30)
        self._server = subprocess.Popen(["wineserver", "-f", "-p"], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    @property
    def server_pid(self):
        """The process id of the session's wineserver."""
        return self._server.pid

    def stop(self):
        if self._server is not None:
            # Ends every Windows process of the prefix still there (explorer.exe too), then the server.
            subprocess.run(["wineserver", "-k"], env=self.wine.env, capture_output=True, timeout=30)
            try:
                self._server.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self._server.kill()
                self._server.wait(timeout=5)
            self._server = None
        if self.root is not None:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None


class Probe:
    """The project's probe (tests/wine/probe): what Windows itself says about windows and the registry."""

    def __init__(self, wine, path):
        self.wine = wine
        self.path = path

    def __call__(self, *args):
        result = self.wine.run(self.path, *[str(a) for a in args], timeout=20)
        return json.loads(result.stdout.decode("utf-8"))

    def foreground(self):
        return self("foreground")

    def windows(self, exe):
        return self("windows", exe)

    def work_area(self):
        return self("workarea")["work_area"]

    def run_value(self):
        return self("runvalue")

    def tray_icons(self):
        """Wine's notification-area icons: windows of explorer.exe docked in the X desktop's tray."""
        return [w for w in self("trayicons") if w["visible"]]


class Application:
    def __init__(self, process, name):
        self.process = process
        self.name = name


class Program(ProgramProcess):
    def __init__(self, scenario, process, log_path, exe_name="quorvia.exe"):
        super().__init__(scenario, process, log_path)
        self.exe_name = exe_name

    def wait_exit(self, timeout=15):
        return super().wait_exit(timeout)

    def windows(self):
        return [w for w in self.scenario.probe.windows(self.exe_name) if w["visible"]]

    def overlay(self):
        for window in self.windows():
            if (window["width"], window["height"]) == (320, 450) and window["tool_window"]:
                return window
        return None

    def settings_window(self):
        for window in self.windows():
            if window["title"] == SETTINGS_TITLE:
                return window
        return None

    def popup(self, known):
        """A visible window of the program other than those given: an open menu or a list."""
        for window in self.windows():
            if window["hwnd"] not in known and window["popup"] and window["width"] > 8 and window["height"] > 8:
                return window
        return None

    def overlay_rect(self):
        window = self.overlay()
        return (window["x"], window["y"], window["width"], window["height"]) if window else None

    def overlay_image(self):
        rect = self.overlay_rect()
        return crop(Screenshot.take(), rect) if rect else None

    def shows(self, reference):
        """Whether the overlay's pixels are now exactly those of the reference."""
        image = self.overlay_image()
        return bool(image) and differing_pixels(image, reference.image) == 0

    def wait_overlay_shows(self, reference, timeout=15):
        """Waits until the overlay's pixels are those of the reference; returns the number of pixels that
        still differ (0 when it shows it)."""
        x_desktop.mouse_move(1, 1)  # no hover effect on the overlay's close button or scroll bar
        last = [None]

        def shows():
            image = self.overlay_image()
            last[0] = (image, differing_pixels(image, reference.image) if image else None)
            return last[0][1] == 0

        if wait_until(shows, timeout=timeout):
            return 0
        image, count = last[0]
        if image:
            self.scenario.shot(f"overlay-vs-{reference.name}", side_by_side(image, reference.image))
        return count if count is not None else -1

    def tray_icon(self):
        icons = self.scenario.probe.tray_icons()
        return icons[0] if icons else None

    def wait_live_tray_icon(self, timeout=10):
        """Waits until the program's icon is docked in the X tray and painted: the key's violet face shows in
        it. Wine's dead icons stay unpainted."""
        def painted():
            docked = self.docked_tray_icon()
            if not docked:
                return None
            icon = crop(Screenshot.take(), (docked["x"], docked["y"], docked["width"], docked["height"]))
            violet = bytes(ICON_COLOUR)
            face = sum(1 for i in range(0, len(icon.pixels), 3) if icon.pixels[i:i + 3] == violet)
            return docked if face >= 4 else None

        return wait_until(painted, timeout=timeout)

    def docked_tray_icon(self):
        """The X window of Wine's icon inside trayer's panel, with its root geometry; None when not docked."""
        panel_depth = None
        for depth, window, _, wm_class, x, y, width, height in x_desktop.window_tree():
            if panel_depth is not None and depth <= panel_depth:
                panel_depth = None
            if panel_depth is None and '"trayer"' in wm_class and '"panel"' in wm_class:
                panel_depth = depth
            elif panel_depth is not None and '"explorer.exe"' in wm_class and width >= 16 and height >= 16:
                return {"window": window, "x": x, "y": y, "width": width, "height": height}
        return None

    def tray_owner(self):
        """The program's window that its notification-area icon reports to."""
        for window in self.scenario.probe.windows(self.exe_name):
            if window["title"] == "QTrayIconMessageWindow":
                return window
        return None

    def click_tray(self, button=1):
        """Clicks the notification-area icon: with the mouse when Wine docked it alive, else as the shell
        reports a click to the program (Wine 8 docks an icon dead now and then: unpainted and deaf to the
        mouse, whatever the program does; see tests/wine/README.md)."""
        icon = wait_until(self.tray_icon, timeout=15)
        if not icon:
            raise AssertionError("no notification-area icon appeared")
        centre = (icon["x"] + icon["width"] // 2, icon["y"] + icon["height"] // 2)
        if self.wait_live_tray_icon(timeout=3):
            x_desktop.mouse_move(*centre)
            time.sleep(0.2)
            x_desktop.click(*centre, button)
            return
        if not self.scenario.dead_icon_noted:
            self.scenario.note("Wine docked the icon dead: clicks on it are delivered as the shell delivers them")
            self.scenario.dead_icon_noted = True
        owner = self.tray_owner()
        if not owner:
            raise AssertionError("the program has no tray message window")
        x_desktop.mouse_move(*centre)
        self.scenario.probe("trayclick", owner["hwnd"], centre[0], centre[1], "right" if button == 3 else "left")

    def pick_from_popup(self, known, entries, entry):
        """Clicks an entry of the popup that has just opened, given its entries top to bottom: Wine's screen
        reader support does not reach Qt's widgets, so the entries are found on screen, as rows of text."""
        popup = wait_until(lambda: self.popup(known), timeout=10)
        if not popup:
            raise AssertionError(f"no menu or list opened to pick {entry!r} from")
        rect = (popup["x"], popup["y"], popup["width"], popup["height"])

        def painted_rows():
            bands = Screenshot.take().text_bands(rect, min_height=4)
            return bands if len(bands) == len(entries) else None

        rows = wait_until(painted_rows, timeout=5)
        if not rows:
            self.scenario.shot("popup")
            x_desktop.key("Escape")
            raise AssertionError(f"the popup does not show {len(entries)} rows of text")
        # The pointer rests on the entry first, as a user's does: Qt's menu under Wine takes a press and
        # release that come with the pointer's first arrival for a click beside its entries.
        target = (popup["x"] + popup["width"] // 2, rows[entries.index(entry)])
        x_desktop.mouse_move(*target)
        time.sleep(0.3)
        x_desktop.click(*target)
        if not wait_until(lambda: self.popup(known) is None, timeout=5):
            self.scenario.shot("popup")
            x_desktop.key("Escape")
            raise AssertionError(f"the popup stayed open after a click on {entry!r}")

    def known_windows(self):
        """The handles of every top-level window of the program, shown or hidden."""
        return {w["hwnd"] for w in self.scenario.probe.windows(self.exe_name)}

    def pick_from_tray_menu(self, entry):
        known = self.known_windows()
        self.click_tray(3)
        self.pick_from_popup(known, MENU_ENTRIES, entry)

    def drag_overlay(self, delta, steps=6):
        """Drags the overlay by its title with the mouse; returns where its top-left corner is dropped."""
        x, y, _, _ = self.overlay_rect()
        grip = (x + 60, y + 20)
        target = (x + delta[0], y + delta[1])
        x_desktop.mouse_move(*grip)
        x_desktop.mouse_down()
        for step in range(1, steps + 1):
            x_desktop.mouse_move(grip[0] + delta[0] * step // steps, grip[1] + delta[1] * step // steps)
        moved = wait_until(lambda: (self.overlay_rect() or (None, None))[:2] == target)
        x_desktop.mouse_up()
        if not moved:
            raise AssertionError(f"the overlay did not follow the mouse to {target}: {self.overlay_rect()}")
        return target


class WineScenario(ScenarioChecks):
    def __init__(self, name):
        parser = argparse.ArgumentParser()
        parser.add_argument("--prefix", required=True)
        parser.add_argument("--folder", required=True, help="the portable folder of the program")
        parser.add_argument("--probe", required=True)
        parser.add_argument("--app", required=True, help="the plain window that plays an application")
        parser.add_argument("--hot-key-probe", help="the hot key route and keyboard hand-over, seen from outside")
        parser.add_argument("--references", required=True)
        parser.add_argument("--installer")
        parser.add_argument("--shortcuts-tool", required=True, help="quorvia-shortcuts.exe beside the DLLs it needs")
        parser.add_argument("--shots", required=True)
        args = parser.parse_args()
        super().__init__(os.path.abspath(args.shots))
        self.name = name
        self.prefix = os.path.abspath(args.prefix)
        self.folder = os.path.abspath(args.folder)
        self.probe_path = os.path.abspath(args.probe)
        self.app_path = os.path.abspath(args.app)
        self.hot_key_probe_path = os.path.abspath(args.hot_key_probe) if args.hot_key_probe else None
        self.references = os.path.abspath(args.references)
        self.installer = os.path.abspath(args.installer) if args.installer else None
        self.shortcuts_tool = os.path.abspath(args.shortcuts_tool)
        self._processes = []
        self._session = None
        self._program_count = 0
        self.dead_icon_noted = False

    # Set-up and tear-down.
    def __enter__(self):
        for tool in ("wine", "wineserver", "winepath", "xprop", "xwininfo", "xdotool", "import"):
            if shutil.which(tool) is None:
                raise SystemExit(f"{tool} is missing")
        if not os.environ.get("DISPLAY"):
            raise SystemExit("DISPLAY is not set: run this under tests/support/with_desktop.sh --tray")
        if not os.path.isfile(os.path.join(self.prefix, ".quorvia-ready")):
            raise SystemExit(f"the Wine prefix {self.prefix} is not made: run the wine_setup test first")
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
        os.makedirs(self.shots, exist_ok=True)
        for old in os.listdir(self.shots):
            if old.endswith((".png", ".log")):
                os.remove(os.path.join(self.shots, old))
        print(f"== {self.name}")
        self._session = WineSession(self.prefix).start()
        self.root = self._session.root
        self.apps = self._session.apps
        self.wine = self._session.wine
        self.probe = Probe(self.wine, self.probe_path)
        self.appdata = self.probe("env", "APPDATA")["value"]
        self.local_appdata = self.probe("env", "LOCALAPPDATA")["value"]
        self.config_file = os.path.join(self.wine.unix_path(self.appdata), "Quorvia", "config.json")
        self.install_dir = self.wine.unix_path(self.local_appdata + r"\Programs\Quorvia")
        self.cache_dir = self.wine.unix_path(self.local_appdata + r"\Quorvia")
        self.start_menu_entry = os.path.join(
            self.wine.unix_path(self.appdata), "Microsoft", "Windows", "Start Menu", "Programs", "Quorvia.lnk")
        self._reset_profile()
        return self

    def _reset_profile(self):
        """What an earlier scenario may have left in the prefix's profile."""
        shutil.rmtree(os.path.dirname(self.config_file), ignore_errors=True)
        shutil.rmtree(self.install_dir, ignore_errors=True)
        shutil.rmtree(self.cache_dir, ignore_errors=True)
        with contextlib.suppress(FileNotFoundError):
            os.remove(self.start_menu_entry)
        self.wine.run("reg", "delete", RUN_KEY, "/v", "QuorviaApp", "/f", check=False)
        self.wine.run("reg", "delete", UNINSTALL_KEY, "/f", check=False)

    def __exit__(self, kind, value, trace):
        try:
            self._record_unfinished(kind, value)
        finally:
            for process in reversed(self._processes):
                try:
                    end_process(process)
                except (OSError, subprocess.SubprocessError) as error:
                    print(f"could not end process {process.pid}: {error}")
            if self._session is not None:
                self._session.stop()
        self._print_totals()
        return False

    # Checks.
    def check_shows(self, program, reference, what):
        """The overlay shows exactly the rendering of the reference (its texts are printed as read there)."""
        count = program.wait_overlay_shows(reference)
        return self.check(count == 0, what, f"{count} pixels differ from the rendering {reference.name}")

    def reference(self, name):
        return Reference(self.references, name)

    # Processes.
    def _spawn(self, command, **options):
        process = subprocess.Popen(command, env=self.wine.env, stdin=subprocess.DEVNULL, **options)
        self._processes.append(process)
        return process

    def start_program(self, exe=None):
        """Starts quorvia.exe (the portable folder's, or the one given) as a user would; returns once its
        overlay is on the screen."""
        exe = exe or os.path.join(self.folder, "quorvia.exe")
        self._program_count += 1
        log_path = os.path.join(self.shots, f"program-{self._program_count}.log")
        with open(log_path, "w") as log:
            process = self._spawn(["wine", exe], stdout=log, stderr=subprocess.STDOUT, cwd=self.wine.env["HOME"])
        program = Program(self, process, log_path, os.path.basename(exe))
        ready = wait_until(lambda: not program.running() or program.overlay() is not None, timeout=30)
        if not program.running() or not ready:
            raise AssertionError(f"the program did not come up (status {process.poll()}):\n{program.log()}")
        return program

    def check_no_crash(self, program):
        log = program.log()
        crashed = "Unhandled exception" in log
        if crashed:
            print(log)  # the ctest backstop looks for the same words
        return self.check(not crashed, "the program did not crash", "Wine reported an unhandled exception")

    def start_application(self, name, title=None):
        """Starts the plain window copied as name (titled title when given); returns once a window of it is in
        front."""
        path = os.path.join(self.apps, name)
        if not os.path.exists(path):
            shutil.copy2(self.app_path, path)
        process = self._spawn(["wine", path, *([title] if title else [])], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        if not self.wait_in_front(name):
            raise AssertionError(f"{name} did not come to the front: {self.probe.foreground()}")
        return Application(process, name)

    def start_windows_program(self, path):
        """Starts a Windows program (an installer) without waiting for it; it is ended with the scenario."""
        return self._spawn(["wine", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start_notepad(self):
        """Wine's own notepad.exe."""
        process = self._spawn(["wine", "notepad"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not self.wait_in_front("notepad.exe"):
            raise AssertionError(f"notepad.exe did not come to the front: {self.probe.foreground()}")
        return Application(process, "notepad.exe")

    def notepad_with_program(self, whole):
        """Wine's notepad in front with the program started beside it, the overlay showing the rendering
        `whole`; returns the program and notepad's window."""
        self.start_notepad()
        program = self.start_program()
        self.click_window_of("notepad.exe")
        self.check(self.wait_in_front("notepad.exe"), "a click brings notepad.exe to the front")
        self.check_shows(program, whole, "the overlay shows notepad.exe's whole list")
        return program, self.probe.windows("notepad.exe")[0]

    def click_window_of(self, name):
        """Clicks into the first visible window of the named executable, near the top left of its client
        area, as a user brings it to the front."""
        windows = [w for w in self.probe.windows(name) if w["visible"] and w["client_width"] > 40]
        if not windows:
            raise AssertionError(f"{name} shows no window")
        x_desktop.click(windows[0]["client_x"] + 20, windows[0]["client_y"] + 20)
        x_desktop.mouse_move(1, 1)

    def in_front(self):
        window = self.probe.foreground()
        return window, (window["exe"].rsplit("\\", 1)[-1] if window else None)

    def wait_in_front(self, name, timeout=20):
        return wait_until(lambda: (self.in_front()[1] or "").lower() == name.lower(), timeout=timeout)

    # Files.
    def read_config(self):
        try:
            with open(self.config_file, "rb") as config:
                return config.read()
        except FileNotFoundError:
            return None

    def shortcut_entry(self, file_name):
        with open(os.path.join(self.folder, "data", "shortcuts", file_name), encoding="utf-8") as shortcuts:
            return json.load(shortcuts)

    def expected_texts(self, file_name):
        """What the overlay lists for a shipped shortcut file, in reading order, as the Windows program's own
        code builds it (`quorvia-shortcuts sheet`), with the close button after the title."""
        path = self.wine.windows_path(os.path.join(self.folder, "data", "shortcuts", file_name))
        done = self.wine.run(self.shortcuts_tool, "sheet", path, "--platform", "windows", timeout=60)
        texts = json.loads(done.stdout.decode("utf-8"))
        return texts[:1] + [CLOSE_BUTTON] + texts[1:]
