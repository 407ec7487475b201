"""One compositor suite: the compositor headless (sway, KWin, GNOME Shell with the project's extension, or the
stand-in for Hyprland's IPC), real native Wayland programs and an Xwayland one brought to the front in turn,
the real program on the compositor's Xwayland, and its overlay read through the accessibility tree: the
title of the application's shortcut file, the waiting message for an unknown one, each switch noticed. The
time from the activation request to the overlay's new title is measured and printed, never asserted.

Started as root, it makes the unprivileged user quorvia-wayland (compositors refuse root), copies what the
suite needs into a private folder that user owns and runs itself again as that user."""

import argparse
import json
import os
import pwd
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
TEST_USER = "quorvia-wayland"
STEP_TIMEOUT = 15
# From an application's start to its window on the screen, on a busy machine.
SHOWN_TIMEOUT = 60
SWITCH_ROUNDS = 4
# Modifiers pressed ("+Ctrl") and released ("-Ctrl") in turn, a key typed between them, and what the route
# to the modifiers must tell, in order.
MODIFIER_SEQUENCES = [
    ("Ctrl alone", ["+Ctrl", "-Ctrl"], [["Ctrl"], []]),
    ("Ctrl and Maj held together", ["+Ctrl", "+Maj", "-Maj", "-Ctrl"], [["Ctrl"], ["Ctrl", "Maj"], ["Ctrl"], []]),
    ("Alt and Win held together, released in the order pressed", ["+Alt", "+Win", "-Alt", "-Win"],
     [["Alt"], ["Alt", "Win"], ["Win"], []]),
    ("Ctrl with a key typed: only the modifier is told", ["+Ctrl", "a", "-Ctrl"], [["Ctrl"], []]),
]


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("compositor", choices=["sway", "kwin", "gnome_shell", "hyprland"])
    parser.add_argument("--program")
    parser.add_argument("--demo-window")
    parser.add_argument("--probe")
    parser.add_argument("--modifier-probe")
    parser.add_argument("--shortcut-probe")
    parser.add_argument("--fake-keys", help="presses keys through KWin's fake-input interface")
    parser.add_argument("--extensions", help="the built GNOME Shell extensions, their schemas compiled")
    parser.add_argument("--source")
    parser.add_argument("--logs")
    parser.add_argument("--prepared", help="the private folder, already laid out (the unprivileged run)")
    return parser.parse_args()


# The root part: a user, a private folder, and the suite run again as that user.
def tools_for(compositor):
    common = ["dbus-daemon", "/usr/libexec/at-spi-bus-launcher", "weston-terminal", "setpriv"]
    return common + {"sway": ["sway", "Xwayland", "wtype", "grim"], "kwin": ["kwin_wayland", "Xwayland"],
                     "gnome_shell": ["gnome-shell", "Xwayland", "gsettings"],
                     "hyprland": ["Xvfb", "openbox", "xdotool"]}[compositor]


def prepare_and_run_as_test_user(args):
    missing = [tool for tool in tools_for(args.compositor) if shutil.which(tool) is None]
    if missing:
        print(f"FAIL missing tools: {' '.join(missing)} (scripts/install-deps.sh test installs them)")
        return 1
    try:
        user = pwd.getpwnam(TEST_USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                        "/usr/sbin/nologin", TEST_USER], check=True)
        user = pwd.getpwnam(TEST_USER)
    if not os.path.isdir("/tmp/.X11-unix"):  # made by root, as X servers expect
        os.makedirs("/tmp/.X11-unix")
        os.chmod("/tmp/.X11-unix", 0o1777)
    root = tempfile.mkdtemp(prefix=f"quorvia-wayland-{args.compositor}-")
    try:
        lay_out(root, args)
        for folder, _, files in os.walk(root):
            os.chown(folder, user.pw_uid, user.pw_gid)
            for name in files:
                os.chown(os.path.join(folder, name), user.pw_uid, user.pw_gid, follow_symlinks=False)
        command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups",
                   "/usr/bin/python3", os.path.join(root, "harness", "run_suite.py"), args.compositor,
                   "--prepared", root]
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8", "PYTHONDONTWRITEBYTECODE": "1"}
        status = subprocess.run(command, env=env, cwd=root).returncode
        return status
    finally:
        try:
            # A harness that failed before its session began has no logs to keep.
            if args.logs and os.path.isdir(os.path.join(root, "logs")):
                shutil.rmtree(args.logs, ignore_errors=True)
                shutil.copytree(os.path.join(root, "logs"), args.logs, dirs_exist_ok=True)
        finally:
            shutil.rmtree(root, ignore_errors=True)


def lay_out(root, args):
    """A copy of the build tree's program with its own shortcut files, the helpers and the harness."""
    app = os.path.join(root, "app")
    program_root = os.path.dirname(os.path.abspath(args.program))
    os.makedirs(os.path.join(app, "data"))
    shutil.copy2(args.program, os.path.join(app, "quorvia"))
    shutil.copytree(os.path.join(program_root, "ui", "themes"), os.path.join(app, "ui", "themes"))
    shutil.copytree(os.path.join(program_root, "data", "shortcuts"), os.path.join(app, "data", "shortcuts"))
    shutil.copytree(os.path.join(program_root, "data", "sway"), os.path.join(app, "data", "sway"))
    for fixture in os.listdir(os.path.join(HERE, "shortcuts")):
        shutil.copy2(os.path.join(HERE, "shortcuts", fixture), os.path.join(app, "data", "shortcuts"))
    shutil.copy2(args.demo_window, os.path.join(app, "demo_window"))
    shutil.copy2(args.probe, os.path.join(app, "foreground_probe"))
    shutil.copy2(args.modifier_probe, os.path.join(app, "modifier_probe"))
    shutil.copy2(args.shortcut_probe, os.path.join(app, "shortcut_probe"))
    shutil.copy(shutil.which("weston-terminal"), os.path.join(app, "inconnu"))
    if args.compositor == "kwin":
        shutil.copy(shutil.which("kwin_wayland"), os.path.join(app, "kwin_wayland"))  # without its capability
        shutil.copy2(args.fake_keys, os.path.join(app, "kwin_fake_keys"))
    harness = os.path.join(root, "harness")
    os.makedirs(harness)
    for name in ("run_suite.py", "session.py", "compositors.py", "hyprland_standin.py", "wayland_input.py",
                 "overlay_checks.py"):
        shutil.copy2(os.path.join(HERE, name), harness)
    shutil.copytree(os.path.join(args.source, "tests", "support", "quorvia_testing"),
                    os.path.join(harness, "quorvia_testing"), ignore=shutil.ignore_patterns("__pycache__"))
    extensions = os.path.join(root, "data", "gnome-shell", "extensions")
    os.makedirs(extensions)
    for folder in (os.path.join(args.extensions, "focus-window-legacy@quorvia.org"),
                   os.path.join(HERE, "gnome", "test-activate@quorvia.org")):
        shutil.copytree(folder, os.path.join(extensions, os.path.basename(folder)))
    # What a desktop file says of the terminal's app_id: the third name the back-ends give for it.
    os.makedirs(os.path.join(root, "data", "applications"))
    with open(os.path.join(root, "data", "applications", "org.freedesktop.weston.wayland-terminal.desktop"),
              "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Terminal\n"
                    "Exec=env TERM=xterm \"/opt/Weston Terminal/bin/weston-terminal-wrapper\" %U\n")
    # KWin serves its fake-input interface only to a program a desktop file declares for it.
    with open(os.path.join(root, "data", "applications", "quorvia-kwin-fake-keys.desktop"), "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Quorvia test keys\nNoDisplay=true\n"
                    f"Exec={os.path.join(app, 'kwin_fake_keys')}\n"
                    "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")


# The unprivileged part.
class App:
    def __init__(self, process, title, app_id, executable):
        self.process = process
        self.title = title
        self.app_id = app_id
        self.executable = executable

    @property
    def pid(self):
        return self.process.pid


class Probe:
    """The foreground probe's lines, read as they come."""

    def __init__(self, process, log_path):
        self.process = process
        self._log = open(log_path, "w", encoding="utf-8")
        self.lines = []
        self.times = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            # Kept with the suite's logs with the time it came, to tell afterwards what the back-end said.
            self._log.write(f"{time.monotonic():.3f} {raw.decode(errors='replace') if isinstance(raw, bytes) else raw}")
            self._log.flush()
            try:
                line = json.loads(raw)
            except ValueError:
                continue
            with self._lock:
                self.lines.append(line)
                self.times.append(time.monotonic())

    def first(self):
        return self.wait(lambda line: "backend" in line, 0)

    def wait(self, predicate, start=None, timeout=STEP_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            with self._lock:
                found = [line for line in self.lines[start or 0:] if predicate(line)]
            if found or time.monotonic() >= deadline:
                return found[-1] if found else None
            time.sleep(0.01)

    def now(self, predicate, timeout=STEP_TIMEOUT):
        """Waits until the latest line (what the back-end says now) satisfies predicate; returns it."""
        deadline = time.monotonic() + timeout
        while True:
            with self._lock:
                last = self.lines[-1] if self.lines else {}
            if predicate(last) or time.monotonic() >= deadline:
                return last
            time.sleep(0.01)

    def noticed_after(self, started, executable, timeout=2):
        """When the probe (another client of the same back-end) first reported executable after started."""
        deadline = time.monotonic() + timeout
        while True:
            with self._lock:
                for when, line in zip(self.times, self.lines):
                    if when >= started and line.get("executable") == executable:
                        return when
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.01)

    def count(self):
        with self._lock:
            return len(self.lines)

    def held_since(self, start, count, timeout=STEP_TIMEOUT):
        """The modifiers told after line start, once count of them have come (or the time is up), with the
        time the first came."""
        deadline = time.monotonic() + timeout
        while True:
            with self._lock:
                told = [(when, line["held"]) for when, line in zip(self.times[start:], self.lines[start:])
                        if "held" in line]
            if len(told) >= count or time.monotonic() >= deadline:
                return [held for _, held in told], (told[0][0] if told else None)
            time.sleep(0.01)


class Suite:
    def __init__(self, compositor_name, root):
        from quorvia_testing import constants, screen_reader
        from compositors import COMPOSITORS
        from session import Session

        self.reader = screen_reader
        self.texts = constants
        self.session = Session(root)
        if compositor_name == "kwin":
            # A temporary folder of the session's own: whatever the program leaves there is its.
            self.session.env["TMPDIR"] = os.path.join(root, "tmp")
            os.makedirs(self.session.env["TMPDIR"], mode=0o700, exist_ok=True)
        self.compositor = COMPOSITORS[compositor_name](self.session)
        self.app_root = os.path.join(root, "app")
        self.passed = 0
        self.failed = 0
        self.reactions = []
        self.notices = []
        self.probe = None
        self._title = None

    # Checks.
    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print(f"ok   {what}")
        else:
            self.failed += 1
            print(f"FAIL {what}" + (f"\n     {detail}" if detail else ""))
        sys.stdout.flush()
        return ok

    def check_equal(self, actual, expected, what):
        return self.check(actual == expected, what, f"expected {expected!r}\n     got      {actual!r}")

    # The program, as a screen reader reads it.
    def start_program(self, label, extra=None):
        log = os.path.join(self.session.logs, f"{label}.log")
        process = self.session.spawn(label, [os.path.join(self.app_root, "quorvia")],
                                     extra={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", **(extra or {})})
        deadline = time.monotonic() + SHOWN_TIMEOUT
        while time.monotonic() < deadline and process.poll() is None:
            try:
                if self.reader.overlay(process.pid) is not None:
                    self._title = None
                    return process, log
            except Exception:  # noqa: BLE001 - the tree is still being built
                pass
            time.sleep(0.1)
        raise AssertionError(f"the program did not show its overlay (status {process.poll()})")

    def title(self, program):
        """The overlay's title, read from the same label object while it lasts (one property read)."""
        for _ in range(3):
            try:
                if self._title is None:
                    window = self.reader.overlay(program.pid)
                    self._title = window.find("label") if window else None
                return self._title.name if self._title else None
            except Exception:  # noqa: BLE001 - the label went away: look it up again
                self._title = None
        return None

    def labels(self, program):
        try:
            return self.reader.overlay_labels(program.pid, clip=False)
        except Exception:  # noqa: BLE001
            return None

    def bring_to_front(self, program, app, shows, measure=True, retry=True):
        """Activates app and waits until the overlay satisfies shows(title); returns the reaction in ms."""
        deadline = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < deadline:
            started = time.monotonic()
            started = self.compositor.activate(app) or started
            # A window that has just been started may not be mapped yet: ask again after a while. Without
            # retry, ask again only when the compositor did not act at all (its other client, the probe,
            # saw no change either): a loaded compositor may drop a request, and that is not the program's.
            attempt_end = min(deadline, started + (1.0 if retry else STEP_TIMEOUT))
            while time.monotonic() < attempt_end:
                if (not retry and self.probe and time.monotonic() - started > 3 and
                        self.probe.noticed_after(started, app.executable, timeout=0) is None):
                    break
                if shows(self.title(program)):
                    elapsed = (time.monotonic() - started) * 1000
                    if measure:
                        self.reactions.append(elapsed)
                        noticed = self.probe.noticed_after(started, app.executable) if self.probe else None
                        if noticed is not None:
                            self.notices.append((noticed - started) * 1000)
                    return elapsed
                time.sleep(0.001)
        return None

    # Applications.
    def start_apps(self):
        native_env = {"WAYLAND_DISPLAY": self.compositor.client_env.get("WAYLAND_DISPLAY", "")}
        if self.compositor.name == "hyprland":
            # Stand-in windows: X clients named as the native programs are, reported by the stand-in.
            def native(name, app_id):
                path = os.path.join(self.app_root, name)
                if not os.path.exists(path) or name == "inconnu":
                    shutil.copy2(os.path.join(self.app_root, "demo_window"), path + ".tmp")
                    os.replace(path + ".tmp", path)
                process = self.session.spawn(name, [path, f"{name} de test"], stdout=subprocess.PIPE)
                return App(process, f"{name} de test", app_id, name)

            terminal = native("weston-terminal", "org.freedesktop.weston.wayland-terminal")
            unknown = native("inconnu", "org.example.Inconnu")
        else:
            terminal = App(self.session.spawn("weston-terminal", ["weston-terminal", "--shell=/bin/sh"],
                                              extra=native_env),
                           "", "org.freedesktop.weston.wayland-terminal", "weston-terminal")
            unknown = App(self.session.spawn("inconnu", [os.path.join(self.app_root, "inconnu"),
                                                         "--shell=/bin/sh"], extra=native_env),
                          "", "org.freedesktop.weston.wayland-terminal", "inconnu")
        notepad_path = os.path.join(self.app_root, "notepad.exe")
        shutil.copy2(os.path.join(self.app_root, "demo_window"), notepad_path)
        # No _NET_WM_PID: KWin and GNOME Shell then report no pid, and the X server tells the owner.
        notepad = App(self.session.spawn("notepad.exe", [notepad_path, "--no-pid", "Bloc-notes de test"],
                                         extra={"WAYLAND_DISPLAY": ""}, stdout=subprocess.PIPE),
                      "Bloc-notes de test", "DemoWindow", "notepad.exe")
        return terminal, unknown, notepad

    def wait_until_shown(self, apps):
        """Waits until the window of every application is on the screen, so that none takes the focus later."""
        deadline = time.monotonic() + SHOWN_TIMEOUT
        for app in apps:
            while not self.compositor.shown(app):
                if time.monotonic() >= deadline:
                    raise AssertionError(f"the window of {app.executable} was not on the screen within "
                                         f"{SHOWN_TIMEOUT} s")
                time.sleep(0.05)

    def shortcut_title(self, file_name):
        with open(os.path.join(self.app_root, "data", "shortcuts", file_name), encoding="utf-8") as entry:
            return json.load(entry).get("app_name") or "Application"

    # The suite.
    def run(self):
        c = self.compositor
        self.session.start_buses(system_bus=c.name == "gnome-shell")
        c.start()
        self.session.client_env = dict(c.client_env)
        print(f"-- {c.name} started headless; clients on {c.client_env}")
        terminal, unknown, notepad = self.start_apps()
        self.wait_until_shown((terminal, unknown, notepad))
        probe = Probe(self.session.spawn("probe", [os.path.join(self.app_root, "foreground_probe")],
                                         stdout=subprocess.PIPE), os.path.join(self.session.logs, "probe-lines.log"))
        self.probe = probe
        first = probe.first() or {}
        self.check_equal(first.get("backend"), c.backend, f"the program chooses the {c.backend} back-end")
        self.check_equal(first.get("limitation"), None, "and says of no limitation")
        program, log = self.start_program("program")
        waiting = [self.texts.IDLE_TITLE, self.texts.WAITING_MESSAGE]
        terminal_title = self.shortcut_title("weston-terminal.json")
        notepad_title = self.shortcut_title("notepad.json")

        def switch(app, expected, what):
            reaction = self.bring_to_front(program, app, lambda title: title == expected, measure=False)
            self.check(reaction is not None, what, f"overlay title {self.title(program)!r}")

        # What the back-end has said since the switch was asked for, from the state it held then (the
        # application may be in front already): a compositor may report a moment with no window in front
        # afterwards (KWin does when a window is mapped), so the latest line alone proves less.
        mark = max(probe.count() - 1, 0)
        switch(terminal, terminal_title, f"a native Wayland program in front (weston-terminal) shows "
                      f"\"{terminal_title}\"")
        line = probe.wait(lambda line: line.get("pid") == terminal.pid, mark) or {}
        self.check_equal((line.get("executable"), line.get("names")),
                         (terminal.executable, [terminal.app_id, terminal.app_id.rsplit(".", 1)[1],
                                                "weston-terminal-wrapper"]),
                         "the back-end reports its pid's executable and the names of its app_id")
        mark = max(probe.count() - 1, 0)
        switch(notepad, notepad_title, f"an Xwayland program in front shows \"{notepad_title}\"")
        line = probe.wait(lambda line: line.get("executable") == "notepad.exe", mark) or {}
        self.check_equal(line.get("pid"), notepad.pid, "its owner is found although it sets no _NET_WM_PID")

        # The waiting message has no title of its own: the labels say it.
        started = time.monotonic()
        c.activate(unknown)
        deadline = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < deadline and self.labels(program) != waiting:
            if time.monotonic() - started > 1 and self.labels(program) != waiting:
                c.activate(unknown)
                started = time.monotonic()
            time.sleep(0.01)
        self.check_equal(self.labels(program), waiting, "a program without a shortcut file shows the waiting message")
        self._title = None

        for round_number in range(SWITCH_ROUNDS):
            for app, expected in ((terminal, terminal_title), (notepad, notepad_title)):
                reaction = self.bring_to_front(program, app, lambda title, e=expected: title == e, retry=False)
                if reaction is None:
                    self.check(False, f"switch {round_number + 1} to {app.executable} noticed",
                               f"overlay title {self.title(program)!r}")
        self.check(len(self.reactions) == 2 * SWITCH_ROUNDS,
                   f"{2 * SWITCH_ROUNDS} switches between the two programs are all noticed")
        if self.reactions:
            print(f"     reaction {c.backend}: median {statistics.median(self.reactions):.1f} ms, "
                  f"worst {max(self.reactions):.1f} ms, best {min(self.reactions):.1f} ms over "
                  f"{len(self.reactions)} switches (activation request to the overlay's new title)")
            print("     each switch (ms, to the native program then to the Xwayland one): "
                  + " ".join(f"{reaction:.1f}" for reaction in self.reactions))
        if self.notices:
            print(f"     the probe, another client of the same back-end, was told after: median "
                  f"{statistics.median(self.notices):.1f} ms, worst {max(self.notices):.1f} ms (pipe read included)")
        self.session.end(program)
        with open(log, encoding="utf-8", errors="replace") as output:
            self.check("ne peut suivre que" not in output.read(), "the program says of no limitation here")
        getattr(self, f"after_{c.name.replace('-', '_')}", lambda *_: None)(probe, terminal, notepad)

    # The modifiers held.
    def start_modifier_probe(self, label):
        return Probe(self.session.spawn(label, [os.path.join(self.app_root, "modifier_probe")],
                                        stdout=subprocess.PIPE), os.path.join(self.session.logs, f"{label}-lines.log"))

    def check_modifier_sequences(self, modifiers, press, steps_wait):
        """Each sequence pressed through the compositor's own input path gives the route's events in order.
        With steps_wait, each step waits for the state it makes before the next (a route that reads the state
        at an interval misses what is shorter than it)."""
        delays = []
        for name, steps, expected in MODIFIER_SEQUENCES:
            if any(step[0] not in "+-" for step in steps) and steps_wait:
                continue  # no key is typed there, only modifiers
            mark = modifiers.count()
            if steps_wait:
                started = None
                for number, step in enumerate(steps):
                    sent = press(step)
                    started = started or sent
                    modifiers.held_since(mark, number + 1)
            else:
                started = press(steps)
            told, first = modifiers.held_since(mark, len(expected))
            if first is not None:
                delays.append((first - started) * 1000)
            self.check_equal(told, expected, f"{name}: the route tells {expected}")
        if delays:
            print(f"     modifier pressed to the probe's line: median {statistics.median(delays):.1f} ms, "
                  f"worst {max(delays):.1f} ms over {len(delays)} sequences (the input request included)")

    ONLY_X11 = " Seules les touches tapées dans les programmes X11 (Xwayland) sont vues."

    def check_modifiers_unseen(self, sentence, what):
        """The compositor's route sees nothing here: the keys are seen only through Xwayland, and the route
        says both."""
        modifiers = self.start_modifier_probe("modifier-probe-unseen")
        line = modifiers.wait(lambda line: "sees" in line and line.get("route") == "x11") or {}
        self.check_equal((line.get("sees"), line.get("why_not")), (True, sentence + self.ONLY_X11), what)
        self.session.end(modifiers.process)

    def after_sway(self, probe, terminal, notepad):
        """The modifiers held, seen through the bars of data/sway/quorvia-modifiers.conf: asked for while sway's
        configuration lacks them, known once included (after a reload that brings them, from their first
        event), and told for every press and release on sway's own seat, several at once too."""
        c = self.compositor
        bars = os.path.join(self.app_root, "data", "sway", "quorvia-modifiers.conf")
        modifiers = self.start_modifier_probe("modifier-probe")
        asked = (f"Pour que Quorvia voie les touches de modification sous sway, ajoutez la ligne « include {bars} » "
                 "à la configuration de sway, puis rechargez-la." + self.ONLY_X11)
        line = modifiers.wait(lambda line: line.get("why_not") == asked)
        self.check(line is not None, "without the bars in sway's configuration the route asks for the line to include",
                   f"said {[line.get('why_not') for line in modifiers.lines]!r}")
        self.check_equal(c.include(bars), [{"success": True}], "sway reloads its configuration with the bars")
        ids = c._ipc(6)
        self.check(all(f"quorvia-{name}" in ids for name in ("ctrl", "maj", "alt", "win")),
                   "sway has the program's four bars", f"bars {ids!r}")
        self.check_modifier_sequences(modifiers, c.type_modifiers, steps_wait=False)
        self.check(modifiers.wait(lambda line: line.get("route") == "sway" and line.get("sees")) is not None,
                   "the route says it sees the modifiers once a bar has spoken")
        later = self.start_modifier_probe("modifier-probe-later")
        # Xwayland's route sees from the start; sway's takes over once sway has listed its bars, without
        # waiting for a press.
        line = later.wait(lambda line: line.get("route") == "sway")
        self.check_equal((line or {}).get("sees"), True, "a route started with the bars there sees them at once")
        self.session.end(later.process)
        self.session.end(modifiers.process)
        self.check_held_ctrl_narrows(terminal)
        self.check_search_on_sway(terminal)
        from overlay_checks import check_overlay_keeps_out_of_the_way
        check_overlay_keeps_out_of_the_way(self)

    def _focused_pid(self):
        return self.compositor.focused_pid()

    def _search_field(self, program, with_keys=False):
        try:
            window = self.reader.overlay(program.pid)
            field = window.find("text") if window else None
            return field is not None and field.showing() and (not with_keys or field.focused())
        except Exception:  # noqa: BLE001 - the tree changes under the reader
            return False

    def check_search_on_sway(self, app):
        """`quorvia --search`, as a binding of sway runs it, with a native Wayland program in front: the running
        copy's search field gets sway's keyboard, what wtype types narrows the list, and Escape gives the
        keyboard back to the program with the whole list back."""
        program, _ = self.start_program("program-search")
        whole = self.shortcut_title("weston-terminal.json")
        if self.bring_to_front(program, app, lambda title: title == whole, measure=False) is None:
            self.check(False, "the program shows the terminal's shortcuts before the search",
                       f"overlay title {self.title(program)!r}")
            self.session.end(program)
            return
        whole_labels = self.labels(program)
        searcher = self.session.spawn("search", [os.path.join(self.app_root, "quorvia"), "--search"])
        self.check_equal(searcher.wait(timeout=STEP_TIMEOUT), 0, "quorvia --search hands over to the running copy")
        # sway's focus first, then Xwayland's: the program's own field says when the keys come to it.
        self.check(self._wait_for(lambda: self._focused_pid() == program.pid
                                  and self._search_field(program, with_keys=True),
                                  STEP_TIMEOUT),
                   "the search field has sway's keyboard", f"focused pid {self._focused_pid()}")
        # Xwayland may apply a new virtual keyboard's keymap after its first key: each typing into the program
        # begins with End, which changes nothing in the field.
        self.session.run(["wtype", "-k", "End", "FENETRE"])
        self.check(self._wait_for(lambda: self.labels(program) == whole_labels and self._search_field(program),
                                  STEP_TIMEOUT), "\"FENETRE\" keeps \"Nouvelle fenêtre\"", f"{self.labels(program)}")
        self.session.run(["wtype", "-k", "End", " zzz"])
        nothing = [whole, "Aucun raccourci ne correspond à « FENETRE zzz »."]
        self.check(self._wait_for(lambda: self.labels(program) == nothing, STEP_TIMEOUT),
                   "a word more that nothing holds: the line says so", f"{self.labels(program)}")
        self.session.run(["wtype", "-k", "End", "-k", "Escape"])
        self.check(self._wait_for(lambda: self._focused_pid() == app.pid, STEP_TIMEOUT),
                   "Escape gives sway's keyboard back to the terminal", f"focused pid {self._focused_pid()}")
        self.check(self._wait_for(lambda: self.labels(program) == whole_labels and not self._search_field(program),
                                  STEP_TIMEOUT), "with the whole list back", f"{self.labels(program)}")
        self.session.end(program)

    @staticmethod
    def _wait_for(predicate, timeout):
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.02)
        return True

    def check_held_ctrl_narrows(self, app):
        """The real program, with a native Wayland program in front: Ctrl held on sway's own seat narrows the
        overlay to the Ctrl shortcuts, the release brings the whole list back."""
        c = self.compositor
        program, _ = self.start_program("program-held")
        whole = self.shortcut_title("weston-terminal.json")
        if self.bring_to_front(program, app, lambda title: title == whole, measure=False) is None:
            self.check(False, "the program shows the terminal's shortcuts before Ctrl is held",
                       f"overlay title {self.title(program)!r}")
            self.session.end(program)
            return
        command = ["wtype", "-M", c.WTYPE_MODIFIERS["Ctrl"], "-s", "3000", "-m", c.WTYPE_MODIFIERS["Ctrl"]]
        holder = self.session.spawn("wtype-held", command)
        narrowed = self._wait_for(lambda: self.title(program) == whole + " · Ctrl", STEP_TIMEOUT)
        self.check(narrowed, "Ctrl held on sway's seat narrows the overlay (\"… · Ctrl\" in its title)",
                   f"overlay title {self.title(program)!r}")
        holder.wait(timeout=STEP_TIMEOUT)
        self.check(self._wait_for(lambda: self.title(program) == whole, STEP_TIMEOUT),
                   "its release brings the whole list back", f"overlay title {self.title(program)!r}")
        self.session.end(program)

    # Linux input codes of the keys pressed through KWin.
    KEY_CODES = {"Ctrl": 29, "Alt": 56, "Maj": 42, "K": 37, "F4": 62}
    PRESSES = 50

    def start_shortcut_probe(self, label, keys):
        return Probe(self.session.spawn(label, [os.path.join(self.app_root, "shortcut_probe"), keys],
                                        extra={"XDG_CURRENT_DESKTOP": "KDE"}, stdout=subprocess.PIPE),
                     os.path.join(self.session.logs, f"{label}-lines.log"))

    def press_through_kwin(self, keys, count):
        codes = [str(self.KEY_CODES[key]) for key in keys.split("+")]
        return self.session.run([os.path.join(self.app_root, "kwin_fake_keys"), str(count), *codes], timeout=60)

    def check_kde_global_shortcut(self):
        """On KDE the global shortcut goes through KDE's service: each press made through KWin's own input
        reaches the route once; a combination KWin itself holds is taken."""
        shortcut = self.start_shortcut_probe("shortcut-probe", "Ctrl+Alt+Maj+K")
        route = shortcut.wait(lambda line: "route" in line)
        self.check_equal((route or {}).get("route"), "kde", "on KDE the global shortcut goes through KDE's service")
        line = shortcut.wait(lambda line: "binding" in line)
        self.check_equal((line or {}).get("binding"), "bound", "KDE's service binds Ctrl+Alt+Maj+K")
        sent = self.press_through_kwin("Ctrl+Alt+Maj+K", self.PRESSES)
        self.check_equal(sent.strip(), f"sent {self.PRESSES}", "the keys are pressed through KWin's input")
        last = shortcut.wait(lambda line: line.get("pressed") == self.PRESSES)
        pressed = [line["pressed"] for line in shortcut.lines if "pressed" in line]
        self.check(last is not None and pressed == list(range(1, self.PRESSES + 1)),
                   f"each of the {self.PRESSES} presses reaches the route once", f"presses told {pressed}")
        self.session.end(shortcut.process)
        taken = self.start_shortcut_probe("shortcut-probe-taken", "Alt+F4")
        line = taken.wait(lambda line: "binding" in line)
        self.check_equal((line or {}).get("binding"), "taken_elsewhere",
                         "Alt+F4, which KWin holds, is taken elsewhere")
        self.session.end(taken.process)
        # The real program on Plasma: its search's default shortcut, pressed through KWin, opens the search.
        program, _ = self.start_program("program-kde-shortcut", extra={"XDG_CURRENT_DESKTOP": "KDE"})

        def search_field():
            window = self.reader.overlay(program.pid)
            field = window.find("text") if window else None
            return field is not None and field.showing()

        def bound():
            from gi.repository import GLib
            from compositors import bus_call
            keys = bus_call(self.session.bus_address, "org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel",
                            "shortcutKeys", GLib.Variant("(as)", (["quorvia", "search", "", ""],)), "(a(ai))")[0]
            return any(sequence and sequence[0] for sequence in keys)

        self.check(self._wait_for(bound, STEP_TIMEOUT), "the program binds its search's shortcut with KDE's service")
        self.press_through_kwin("Ctrl+Alt+Maj+K", 1)
        self.check(self._wait_for(search_field, STEP_TIMEOUT),
                   "the program's own shortcut, pressed through KWin, opens its search")
        self.session.end(program)

    def after_kwin(self, probe, terminal, notepad):
        """Nothing is left of the script's file once the program has ended. KWin forgets its scripts when it
        restarts: the back-end loads its script again; and it takes its script back when it quits. KWin offers
        no way to see the modifiers held, which the route says."""
        from overlay_checks import check_overlay_keeps_out_of_the_way
        check_overlay_keeps_out_of_the_way(self)
        self.check_modifiers_unseen("Sous KDE Plasma en Wayland, Quorvia ne voit pas les touches de modification : "
                                    "KWin n'offre aucun moyen de les suivre.", "on KWin the modifiers are not seen, "
                                    "and the route says why")
        left = [os.path.join(folder, name) for folder in (self.session.runtime, self.session.env["TMPDIR"])
                for name in os.listdir(folder) if name.startswith("quorvia-kwin")]
        self.check(not left, "no script file of the program is left after it ended with SIGTERM", f"left {left}")
        self.check_kde_global_shortcut()
        self.compositor.restart()
        self.session.client_env = dict(self.compositor.client_env)
        mark = probe.count()
        terminal = App(self.session.spawn("weston-terminal-2", ["weston-terminal", "--shell=/bin/sh"]),
                       "", terminal.app_id, terminal.executable)
        deadline = time.monotonic() + STEP_TIMEOUT
        line = None
        while time.monotonic() < deadline and not line:
            self.compositor.activate(terminal)
            line = probe.wait(lambda line: line.get("pid") == terminal.pid, mark, timeout=1)
        self.check(line, "after a restart of KWin the script is loaded again and reports the window in front")
        self.check_equal(self._script_loaded(probe), True, "the probe's script is loaded in KWin")
        self.session.end(probe.process)  # SIGTERM ends the probe as a quit ends the program
        # KWin lets the script go at its next turn after the request.
        deadline = time.monotonic() + STEP_TIMEOUT
        while self._script_loaded(probe) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.check_equal(self._script_loaded(probe), False, "a back-end that ends unloads its script from KWin")

    def _script_loaded(self, probe):
        from gi.repository import GLib
        from compositors import bus_call
        return bus_call(self.session.bus_address, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                        "isScriptLoaded", GLib.Variant("(s)", (f"quorvia-foreground-{probe.process.pid}",)),
                        "(b)")[0]

    def after_gnome_shell(self, probe, terminal, notepad):
        """The modifiers held, as the extension reads them while its option is on (its default); then, without
        the extension, only X11 programs are followed, and the program says so once."""
        c = self.compositor
        from overlay_checks import check_overlay_keeps_out_of_the_way
        check_overlay_keeps_out_of_the_way(self)
        modifiers = self.start_modifier_probe("modifier-probe")
        line = modifiers.wait(lambda line: "sees" in line)
        self.check_equal((line or {}).get("route"), "gnome-shell", "the extension's route is chosen")
        self.check_equal((line or {}).get("sees"), True, "and sees the modifiers, its option on by default")
        self.check_modifier_sequences(modifiers, c.modifier, steps_wait=True)
        mark = modifiers.count()
        c.set_option("watch-modifiers", "false")
        line = modifiers.wait(lambda line: line.get("route") == "x11", mark)
        self.check_equal((line or {}).get("why_not"), "L'option « Transmettre les touches de modification » de "
                         "l'extension GNOME Shell de Quorvia est désactivée." + self.ONLY_X11,
                         "with the option off the route says so, and only Xwayland's keys are seen")
        mark = modifiers.count()
        c.set_option("watch-modifiers", "true")
        self.check(modifiers.wait(lambda line: line.get("route") == "gnome-shell" and line.get("sees"), mark)
                   is not None, "and sees again once it is back on")
        mark = modifiers.count()
        c.modifier("+Ctrl")
        told, _ = modifiers.held_since(mark, 1)
        c.modifier("-Ctrl")
        told, _ = modifiers.held_since(mark, 2)
        self.check_equal(told, [["Ctrl"], []], "the extension reads the modifiers again")
        self.session.end(modifiers.process)

        c.set_extension(False)
        gone = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < gone and c.name_owned("org.quorvia.FocusWindow"):
            time.sleep(0.05)
        self.check(not c.name_owned("org.quorvia.FocusWindow"), "the extension is switched off")
        self.check_modifiers_unseen("Activez l'extension GNOME Shell de Quorvia pour que Quorvia voie les touches de "
                                    "modification.", "without the extension the route asks for it")
        program, log = self.start_program("program-without-extension")
        reaction = self.bring_to_front(program, notepad, lambda title: title == self.shortcut_title("notepad.json"),
                                       measure=False)
        self.check(reaction is not None, "without the extension an Xwayland program is still followed")
        self.session.end(program)
        with open(log, encoding="utf-8", errors="replace") as output:
            lines = [line for line in output.read().splitlines() if "ne peut suivre que les programmes X11" in line]
        self.check(len(lines) == 1, "the program says once on standard error that it follows only X11 programs",
                   f"lines {lines!r}")
        from overlay_checks import check_overlay_keeps_out_of_the_way
        check_overlay_keeps_out_of_the_way(self, " (without the extension)")

    def after_hyprland(self, probe, terminal, notepad):
        """A Wayland session that offers none of the back-ends keeps to X11, as before."""
        self.check_modifiers_unseen("Sous Hyprland, Quorvia ne sait pas encore voir les touches de modification.",
                                    "on Hyprland the modifiers are not seen, and the route says so")
        program, log = self.start_program("program-plain-wayland", extra={"HYPRLAND_INSTANCE_SIGNATURE": ""})
        self.session.run(["xdotool", "windowactivate", "--sync", str(self._window_of(notepad))])
        deadline = time.monotonic() + STEP_TIMEOUT
        expected = self.shortcut_title("notepad.json")
        while time.monotonic() < deadline and self.title(program) != expected:
            time.sleep(0.01)
        self.check_equal(self.title(program), expected,
                         "with WAYLAND_DISPLAY and DISPLAY and no compositor IPC the X11 program in front is followed")
        self.session.end(program)
        with open(log, encoding="utf-8", errors="replace") as output:
            lines = [line for line in output.read().splitlines() if "ne peut suivre que les programmes X11" in line]
        self.check(len(lines) == 1, "and the program says once that it follows only X11 programs", f"{lines!r}")

    def _window_of(self, app):
        if not hasattr(app, "window"):
            app.window = int(app.process.stdout.readline().strip())
        return app.window


def run_prepared(args):
    sys.path.insert(0, os.path.join(args.prepared, "harness"))
    started = time.monotonic()
    suite = Suite(args.compositor, args.prepared)
    print(f"== wayland suite: {args.compositor}")
    try:
        suite.run()
    except Exception as error:  # noqa: BLE001 - any error is a failed step, shown with its trace
        suite.check(False, "the suite ran to its end", "".join(traceback.format_exception(error)).strip())
    finally:
        suite.compositor.stop()
        suite.session.close()
    print(f"     suite time: {time.monotonic() - started:.1f} s; logs in {args.prepared}/logs (copied to the build tree)")
    print(f"{suite.passed} passed, {suite.failed} failed")
    return 0 if suite.failed == 0 and suite.passed > 0 else 1


def main():
    args = arguments()
    if args.prepared:
        return run_prepared(args)
    if os.geteuid() == 0:
        return prepare_and_run_as_test_user(args)
    # Already unprivileged: the same layout, run in this user's name.
    root = tempfile.mkdtemp(prefix=f"quorvia-wayland-{args.compositor}-")
    try:
        lay_out(root, args)
        args.prepared = root
        status = run_prepared(args)
        if args.logs and os.path.isdir(os.path.join(root, "logs")):
            shutil.rmtree(args.logs, ignore_errors=True)
            shutil.copytree(os.path.join(root, "logs"), args.logs, dirs_exist_ok=True)
        return status
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
