"""The compositors of the suites, each started headless with its own Xwayland (or, for the Hyprland stand-in,
Xvfb), and the way a test brings a window to the front on each, as a user's click would."""

import json
import os
import socket
import struct
import subprocess
import time

from gi.repository import Gio, GLib

from hyprland_standin import HyprlandStandIn

READY_TIMEOUT = 60


class SetUpError(Exception):
    pass


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except (OSError, GLib.Error, ValueError):
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            raise SetUpError(f"{what}: not within {timeout} s")
        time.sleep(0.05)


def read_env_file(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as dump:
            return dict(line.rstrip("\n").split("=", 1) for line in dump if "=" in line)
    except FileNotFoundError:
        return None


_connections = {}


# A compositor starved of the processor can take seconds to answer a call; one that takes longer than this
# is taken as hung.
BUS_TIMEOUT_MS = 30000


def _connection(address):
    """The one connection to the bus at address kept for the whole suite."""
    if address not in _connections:
        _connections[address] = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
    return _connections[address]


def bus_call(address, name, path, interface, method, args, reply, timeout_ms=BUS_TIMEOUT_MS):
    """A method call on the bus at address."""
    result = _connection(address).call_sync(name, path, interface, method, args,
                                             GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE,
                                             timeout_ms, None)
    return result.unpack() if result else None


class Replies:
    """A name on the session bus that compositor scripts answer to: KWin's scripts have no other way back."""
    NAME = "org.quorvia.TestReply"
    PATH = "/org/quorvia/TestReply"
    XML = (f'<node><interface name="{NAME}"><method name="Answer"><arg type="s" name="token" direction="in"/>'
           '<arg type="b" name="value" direction="in"/></method></interface></node>')

    def __init__(self, address):
        self._answers = {}
        connection = _connection(address)
        # Calls are dispatched in the default main context, which wait() runs.
        connection.register_object(self.PATH, Gio.DBusNodeInfo.new_for_xml(self.XML).interfaces[0], self._answer,
                                   None, None)
        bus_call(address, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                 GLib.Variant("(su)", (self.NAME, 4)), "(u)")  # 4: do not queue

    def _answer(self, connection, sender, path, interface, method, parameters, invocation):
        token, value = parameters.unpack()
        self._answers[token] = value
        invocation.return_value(None)

    def wait(self, token):
        deadline = time.monotonic() + BUS_TIMEOUT_MS / 1000
        context = GLib.MainContext.default()
        while token not in self._answers:
            if time.monotonic() >= deadline:
                raise SetUpError(f"no answer {token} within {BUS_TIMEOUT_MS / 1000:.0f} s")
            if not context.iteration(False):
                time.sleep(0.01)
        return self._answers.pop(token)


class Compositor:
    """What every compositor offers the suite: the environment of its clients and a way to activate."""
    name = ""
    backend = ""

    def __init__(self, session):
        self.session = session
        self.client_env = {}

    def start(self):
        raise NotImplementedError

    def activate(self, app):
        """Asks the compositor to bring app's window to the front; returns when the request went out (the
        monotonic clock), or None for "just now"."""
        raise NotImplementedError

    def shown(self, app):
        """Whether app's window is on the screen. A compositor gives a new window the focus when it first
        shows it, which on a busy machine can be seconds after the window was made: a switch made before
        would be undone."""
        raise NotImplementedError

    def stop(self):
        pass


class Sway(Compositor):
    name = "sway"
    backend = "sway"

    def start(self):
        s = self.session
        env_file = os.path.join(s.root, "compositor.env")
        config = self.config = os.path.join(s.root, "sway.config")
        with open(config, "w") as out:
            out.write(f"xwayland enable\nfocus_on_window_activation focus\nexec env > {env_file}\n")
        s.spawn("sway", ["sway", "-c", config],
                extra={"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"})
        env = wait_for(lambda: (read_env_file(env_file) or {}).get("SWAYSOCK") and read_env_file(env_file),
                       READY_TIMEOUT, "sway writes its environment")
        self.client_env = {k: env[k] for k in ("SWAYSOCK", "WAYLAND_DISPLAY", "DISPLAY")}

    def _ipc(self, message_type, payload=b""):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as ipc:
            ipc.settimeout(BUS_TIMEOUT_MS / 1000)
            ipc.connect(self.client_env["SWAYSOCK"])
            ipc.sendall(b"i3-ipc" + struct.pack("=II", len(payload), message_type) + payload)
            header = b""
            while len(header) < 14:
                header += ipc.recv(14 - len(header))
            length, _ = struct.unpack("=II", header[6:])
            body = b""
            while len(body) < length:
                body += ipc.recv(length - len(body))
            return json.loads(body)

    def activate(self, app):
        self._ipc(0, f"[pid={app.pid}] focus".encode())

    def include(self, path):
        """Adds an include line to sway's configuration and has sway read it again, as a user does."""
        with open(self.config, "a") as out:
            out.write(f"include {path}\n")
        return self._ipc(0, b"reload")

    # wtype's names of the modifiers.
    WTYPE_MODIFIERS = {"Ctrl": "ctrl", "Maj": "shift", "Alt": "alt", "Win": "logo"}

    def type_modifiers(self, steps, pause_ms=100):
        """Presses ("+Ctrl") and releases ("-Ctrl") modifiers in turn through sway's own seat: wtype's virtual
        keyboard, which sends them as modifier state, as a keyboard does; a plain name is a key typed. One
        process for the whole sequence: a virtual keyboard that goes away leaves its modifiers as they were.
        Returns when wtype was started (the monotonic clock)."""
        command = ["wtype"]
        for step in steps:
            if step[0] in "+-":
                command += ["-M" if step[0] == "+" else "-m", self.WTYPE_MODIFIERS[step[1:]]]
            else:
                command += ["-k", step]
            command += ["-s", str(pause_ms)]
        started = time.monotonic()
        self.session.run(command)
        return started

    # The user's mouse and keyboard, through sway's own seat. A headless sway has no input device: a virtual
    # pointer gives its seat one, so that what sway's seat commands do reaches the programs.
    _pointer = None

    def pointer_to(self, x, y):
        if self._pointer is None:
            from wayland_input import VirtualPointer
            self._pointer = VirtualPointer(self.session.runtime, self.client_env["WAYLAND_DISPLAY"])
        self._ipc(0, f"seat seat0 cursor set {x} {y}".encode())

    def pointer_by(self, dx, dy):
        self._ipc(0, f"seat seat0 cursor move {dx} {dy}".encode())

    def button(self, pressed, button="button1"):
        self._ipc(0, f"seat seat0 cursor {'press' if pressed else 'release'} {button}".encode())

    def scroll_down(self):
        self.button(True, "button5")
        self.button(False, "button5")

    def type_line(self, text):
        # A new virtual keyboard's first key can be lost while its keymap reaches the program: Escape goes first.
        self.session.run(["wtype", "-k", "Escape", text, "-k", "Return"])

    def screenshot(self):
        from quorvia_testing.screenshot import Screenshot
        data = subprocess.run(["grim", "-t", "ppm", "-"], env=self.session.environment(), capture_output=True,
                              check=True, timeout=20).stdout
        return Screenshot.from_ppm(data)

    def work_area(self):
        output = [output for output in self._ipc(3) if output.get("active")][0]
        rect = output["rect"]
        return rect["x"], rect["y"], rect["width"], rect["height"]

    def has_focus(self, pid):
        return self.focused_pid() == pid

    def focused_pid(self):
        nodes = [self._ipc(4)]
        while nodes:
            node = nodes.pop()
            if node.get("focused"):
                return node.get("pid")
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return None

    def stop(self):
        if self._pointer is not None:
            self._pointer.close()

    def shown(self, app):
        # sway puts a window in its tree when it maps it, with its first buffer.
        nodes = [self._ipc(4)]
        while nodes:
            node = nodes.pop()
            if node.get("pid") == app.pid or (app.title and node.get("name") == app.title):
                if node.get("type") in ("con", "floating_con") and node.get("visible"):
                    return True
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return False


class KWin(Compositor):
    name = "kwin"
    backend = "kwin"

    def __init__(self, session):
        super().__init__(session)
        self._count = 0
        self.process = None
        self._replies = None

    def start(self):
        s = self.session
        env_file = os.path.join(s.root, f"compositor-{self._count}.env")
        dump = os.path.join(s.root, "dump-env")
        with open(dump, "w") as out:
            out.write(f"#!/bin/sh\nenv > {env_file}.part && mv {env_file}.part {env_file}\n")
        os.chmod(dump, 0o755)
        # The installed binary carries a file capability that an unprivileged sandbox may refuse; a copy has none.
        # Its fake input device and its screenshots serve only the programs KWin trusts: the tests' own are not
        # installed programs, so this test session trusts every program.
        self.process = s.spawn("kwin", [os.path.join(s.root, "app", "kwin_wayland"), "--virtual", "--no-lockscreen",
                                        "--xwayland", "--socket", "wayland-quorvia", "--width", "1280",
                                        "--height", "800", dump],
                               extra={"KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1",
                                      "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1"})
        env = wait_for(lambda: read_env_file(env_file), READY_TIMEOUT, "KWin starts its Xwayland")
        self.client_env = {k: env[k] for k in ("WAYLAND_DISPLAY", "DISPLAY")}
        self._count += 1

    def restart(self):
        """Ends KWin and starts a new one on the same session bus (Xwayland and its clients go with it)."""
        self.session.end(self.process)
        self.start()

    def _scripting(self, method, args=None, reply=None):
        return bus_call(self.session.bus_address, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method,
                        args, reply)

    def _run_script(self, kind, app, action):
        """Runs a KWin script with `window`, the first of KWin's windows that is app's (or null), and action
        in it; returns, once it has run, when it was started (the monotonic clock)."""
        self._count += 1
        name = f"quorvia-test-{kind}-{self._count}"
        script = os.path.join(self.session.root, name + ".js")
        with open(script, "w") as out:
            out.write(f"""var pid = {app.pid}, title = {json.dumps(app.title)};
var plasma6 = workspace.windowList !== undefined;
var windows = plasma6 ? workspace.windowList() : workspace.clientList();
var window = null;
for (var i = 0; i < windows.length && !window; ++i) {{
    if (windows[i].pid == pid || (title !== "" && windows[i].caption == title))
        window = windows[i];
}}
{action}
""")
        script_id = self._scripting("loadScript", GLib.Variant("(ss)", (script, name)), "(i)")[0]
        requested = time.monotonic()
        try:
            # Run on the script itself (KWin 5 names it by its number) answers once the script has run. A
            # script unloaded right after the manager's start may never run: KWin reads its file on another
            # thread first.
            bus_call(self.session.bus_address, "org.kde.KWin", f"/{script_id}", "org.kde.kwin.Script",
                     "run", None, None)
        finally:
            self._scripting("unloadScript", GLib.Variant("(s)", (name,)), "(b)")
        return requested

    def activate(self, app):
        return self._run_script("activate", app, """if (window) {
    if (plasma6) workspace.activeWindow = window; else workspace.activeClient = window;
}""")

    # The user's mouse and keyboard, through KWin's fake input device, which KWin handles as one of its own.
    _input = None
    _at = (0, 0)

    def _device(self):
        if self._input is None:
            from wayland_input import FakeInput
            self._input = FakeInput(self.session.runtime, self.client_env["WAYLAND_DISPLAY"])
        return self._input

    def pointer_to(self, x, y):
        self._at = (x, y)
        self._device().move_to(x, y)

    def pointer_by(self, dx, dy):
        self.pointer_to(self._at[0] + dx, self._at[1] + dy)

    def button(self, pressed):
        self._device().button(pressed)

    def scroll_down(self):
        self._device().scroll(15)

    def type_line(self, text):
        from wayland_input import KEY_CODES
        for character in text + "\n":
            self._device().key(KEY_CODES[character], True)
            self._device().key(KEY_CODES[character], False)

    def screenshot(self):
        """The whole workspace as KWin draws it (org.kde.KWin.ScreenShot2), its raw pixels read from a pipe."""
        from quorvia_testing.screenshot import Screenshot
        read_end, write_end = os.pipe()
        fds = Gio.UnixFDList.new_from_array([write_end])
        result, _ = _connection(self.session.bus_address).call_with_unix_fd_list_sync(
            "org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
            GLib.Variant("(a{sv}h)", ({}, 0)), GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, BUS_TIMEOUT_MS,
            fds, None)
        info = result.unpack()[0]
        data = b""
        with os.fdopen(read_end, "rb") as stream:
            while len(data) < info["stride"] * info["height"]:
                chunk = stream.read(info["stride"] * info["height"] - len(data))
                if not chunk:
                    break
                data += chunk
        # QImage's 32-bit formats, little-endian: blue, green, red, alpha.
        width = info["width"]
        rgb = bytearray()
        for y in range(info["height"]):
            row = data[y * info["stride"]:y * info["stride"] + width * 4]
            line = bytearray(width * 3)
            line[0::3], line[1::3], line[2::3] = row[2::4], row[1::4], row[0::4]
            rgb += line
        return Screenshot(width, info["height"], bytes(rgb))

    def work_area(self):
        return 0, 0, 1280, 800  # the virtual output, with no panel

    def has_focus(self, pid):
        if self._replies is None:
            self._replies = Replies(self.session.bus_address)
        token = f"focus-{self._count + 1}"
        app = type("Window", (), {"pid": pid, "title": ""})
        self._run_script("focus", app, f"var active = plasma6 ? workspace.activeWindow : workspace.activeClient;\n"
                                       f"callDBus({json.dumps(Replies.NAME)}, {json.dumps(Replies.PATH)}, "
                                       f"{json.dumps(Replies.NAME)}, \"Answer\", {json.dumps(token)}, "
                                       f"active !== null && active.pid == pid);")
        return self._replies.wait(token)

    def stop(self):
        if self._input is not None:
            self._input.close()
            self._input = None

    def shown(self, app):
        # KWin lists a Wayland window once it is shown, and gives an X11 one the focus when it manages it.
        if self._replies is None:
            self._replies = Replies(self.session.bus_address)
        token = f"shown-{self._count + 1}"
        self._run_script("shown", app, f"callDBus({json.dumps(Replies.NAME)}, {json.dumps(Replies.PATH)}, "
                                       f"{json.dumps(Replies.NAME)}, \"Answer\", {json.dumps(token)}, "
                                       f"window !== null);")
        return self._replies.wait(token)


class GnomeShell(Compositor):
    name = "gnome-shell"
    backend = "gnome-shell"
    EXTENSION = "focus-window-legacy@quorvia.org"
    TEST_EXTENSION = "test-activate@quorvia.org"

    def start(self):
        s = self.session
        s.run(["gsettings", "set", "org.gnome.shell", "enabled-extensions",
               f"['{self.EXTENSION}', '{self.TEST_EXTENSION}']"])
        s.run(["gsettings", "set", "org.gnome.shell", "welcome-dialog-last-shown-version", "'999'"])
        shell = s.spawn("gnome-shell", ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "1280x800",
                                        "--wayland-display", "wayland-quorvia"],
                        extra={"DBUS_SYSTEM_BUS_ADDRESS": s.system_bus_address})

        def xwayland():
            # Mutter starts Xwayland itself: its display and its authority file are on its command line.
            for pid in os.listdir("/proc"):
                if not pid.isdigit():
                    continue
                try:
                    with open(f"/proc/{pid}/stat") as stat:
                        parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                    with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                        args = cmdline.read().decode(errors="replace").split("\0")
                except OSError:
                    continue
                if parent == shell.pid and os.path.basename(args[0]) == "Xwayland":
                    return {"DISPLAY": args[1], "XAUTHORITY": args[args.index("-auth") + 1]}
            return None

        self.client_env = {"WAYLAND_DISPLAY": "wayland-quorvia", **wait_for(xwayland, READY_TIMEOUT,
                                                                            "GNOME Shell starts Xwayland")}
        wait_for(lambda: self.name_owned("org.quorvia.TestActivate"), READY_TIMEOUT,
                 "the test extension is on the bus")

    def name_owned(self, name):
        return bus_call(self.session.bus_address, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)), "(b)")[0]

    def set_extension(self, enabled):
        method = "EnableExtension" if enabled else "DisableExtension"
        bus_call(self.session.bus_address, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                 method, GLib.Variant("(s)", (self.EXTENSION,)), "(b)")

    # The keysyms of the left modifier keys.
    KEYSYMS = {"Ctrl": 0xffe3, "Maj": 0xffe1, "Alt": 0xffe9, "Win": 0xffeb}
    _remote = None

    def modifier(self, step):
        """Presses ("+Ctrl") or releases ("-Ctrl") a modifier through mutter's own input path, the virtual
        keyboard of a remote desktop session (org.gnome.Mutter.RemoteDesktop), as a keyboard does. Returns when
        the request went out (the monotonic clock)."""
        remote = "org.gnome.Mutter.RemoteDesktop"
        if self._remote is None:
            self._remote_session()
        started = time.monotonic()
        bus_call(self.session.bus_address, remote, self._remote, f"{remote}.Session", "NotifyKeyboardKeysym",
                 GLib.Variant("(ub)", (self.KEYSYMS[step[1:]], step[0] == "+")), None)
        return started

    def set_option(self, key, value):
        """Sets an option of the project's extension, as gsettings does for a user (its schema is the
        extension's own)."""
        schemas = os.path.join(self.session.env["XDG_DATA_HOME"], "gnome-shell", "extensions", self.EXTENSION,
                               "schemas")
        self.session.run(["gsettings", "--schemadir", schemas, "set", "org.gnome.shell.extensions.quorvia-focus-window",
                          key, value])

    # The user's mouse and keyboard, through the virtual devices of a remote desktop session, which mutter
    # handles as its own. Without a screen cast the pointer only moves by steps: it is first pushed into the
    # bottom-left corner of the 1280 x 800 monitor, away from the top-left one first: a push against that
    # corner opens the overview.
    _at = None

    def _remote_call(self, method, args):
        remote = "org.gnome.Mutter.RemoteDesktop"
        if self._remote is None:
            self._remote_session()
        bus_call(self.session.bus_address, remote, self._remote, f"{remote}.Session", method, args, None)

    def _remote_session(self):
        remote = "org.gnome.Mutter.RemoteDesktop"
        self._remote = bus_call(self.session.bus_address, remote, "/org/gnome/Mutter/RemoteDesktop", remote,
                                "CreateSession", None, "(o)")[0]
        bus_call(self.session.bus_address, remote, self._remote, f"{remote}.Session", "Start", None, None)

    def pointer_to(self, x, y):
        if self._at is None:
            self._remote_call("NotifyPointerMotionRelative", GLib.Variant("(dd)", (400, 400)))
            self._remote_call("NotifyPointerMotionRelative", GLib.Variant("(dd)", (-10000, 10000)))
            self._at = (0, 799)
        self.pointer_by(x - self._at[0], y - self._at[1])

    def pointer_by(self, dx, dy):
        self._remote_call("NotifyPointerMotionRelative", GLib.Variant("(dd)", (dx, dy)))
        self._at = (self._at[0] + dx, self._at[1] + dy)

    def button(self, pressed):
        self._remote_call("NotifyPointerButton", GLib.Variant("(ib)", (0x110, pressed)))

    def scroll_down(self):
        self._remote_call("NotifyPointerAxisDiscrete", GLib.Variant("(ui)", (0, 1)))

    def type_line(self, text):
        for character in text:
            for pressed in (True, False):
                self._remote_call("NotifyKeyboardKeysym", GLib.Variant("(ub)", (ord(character), pressed)))
        for pressed in (True, False):
            self._remote_call("NotifyKeyboardKeysym", GLib.Variant("(ub)", (0xff0d, pressed)))

    def _test_call(self, method, args, reply):
        return bus_call(self.session.bus_address, "org.quorvia.TestActivate", "/org/quorvia/TestActivate",
                        "org.quorvia.TestActivate", method, args, reply)

    def screenshot(self):
        """The output as GNOME Shell draws it, shot by the test extension (Shell.Screenshot)."""
        import gi
        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GdkPixbuf
        from quorvia_testing.screenshot import Screenshot
        path = os.path.join(self.session.root, "shot.png")
        self._test_call("Screenshot", GLib.Variant("(s)", (path,)), "(b)")
        picture = GdkPixbuf.Pixbuf.new_from_file(path)
        width, height, stride, channels = (picture.get_width(), picture.get_height(), picture.get_rowstride(),
                                           picture.get_n_channels())
        data = picture.get_pixels()
        rgb = bytearray()
        for y in range(height):
            row = data[y * stride:y * stride + width * channels]
            if channels == 3:
                rgb += row
            else:
                line = bytearray(width * 3)
                line[0::3], line[1::3], line[2::3] = row[0::4], row[1::4], row[2::4]
                rgb += line
        return Screenshot(width, height, bytes(rgb))

    def work_area(self):
        return tuple(self._test_call("WorkArea", None, "(iiii)"))

    def has_focus(self, pid):
        return self._test_call("FocusPid", None, "(x)")[0] == pid

    def activate(self, app):
        bus_call(self.session.bus_address, "org.quorvia.TestActivate", "/org/quorvia/TestActivate",
                 "org.quorvia.TestActivate", "Activate", GLib.Variant("(xs)", (app.pid, app.title)), "(b)")

    def shown(self, app):
        # The test extension says when the shell has drawn the window's first frame.
        return bus_call(self.session.bus_address, "org.quorvia.TestActivate", "/org/quorvia/TestActivate",
                        "org.quorvia.TestActivate", "Shown", GLib.Variant("(xs)", (app.pid, app.title)), "(b)")[0]


class Hyprland(Compositor):
    """The stand-in for Hyprland's IPC, with Xvfb as the X server the program's overlay lives on."""
    name = "hyprland"
    backend = "hyprland"
    SIGNATURE = "quorvia_test_0_0"

    def start(self):
        s = self.session
        self.standin = HyprlandStandIn(s.runtime, self.SIGNATURE)
        read_end, write_end = os.pipe()
        s.spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                         "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + READY_TIMEOUT
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            raise SetUpError("Xvfb did not give its display number")
        display = ":" + number.decode().strip()
        # A window manager, as on a desktop: the X11 path of the plain Wayland check follows its active window.
        started = os.path.join(s.root, "openbox-started")
        s.spawn("openbox", ["openbox", "--sm-disable", "--startup", f"touch {started}"], extra={"DISPLAY": display})
        wait_for(lambda: os.path.exists(started), READY_TIMEOUT, "openbox enters its event loop")
        self.client_env = {"DISPLAY": display, "WAYLAND_DISPLAY": "wayland-hyprland-standin",
                           "HYPRLAND_INSTANCE_SIGNATURE": self.SIGNATURE}

    def activate(self, app):
        self.standin.activate(app.pid, app.app_id, app.title, 0x5500 + app.pid)

    def shown(self, app):
        return True  # the stand-in reports only what the test tells it

    def stop(self):
        self.standin.stop()


COMPOSITORS = {"sway": Sway, "kwin": KWin, "gnome_shell": GnomeShell, "hyprland": Hyprland}

