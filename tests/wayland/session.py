"""A private desktop session for one compositor suite, run as the unprivileged test user: a fresh runtime
folder, home, configuration and data folders, a session bus (and a stand-in system bus), the accessibility
bus, and every process started here ended by its pid at the end."""

import os
import subprocess
import time

from quorvia_testing.processes import end_process

from gi.repository import Gio, GLib


class Session:
    def __init__(self, root):
        self.root = root
        self.logs = os.path.join(root, "logs")
        self.runtime = os.path.join(root, "runtime")
        os.makedirs(self.logs, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        for folder in ("home", "config", "appdata", "data/applications"):
            os.makedirs(os.path.join(root, folder), exist_ok=True)
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "SHELL": "/bin/sh",
            "HOME": os.path.join(root, "home"),
            "XDG_CONFIG_HOME": os.path.join(root, "config"),
            "XDG_CACHE_HOME": os.path.join(root, "cache"),
            "XDG_DATA_HOME": os.path.join(root, "data"),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "XDG_RUNTIME_DIR": self.runtime,
            "APPDATA": os.path.join(root, "appdata"),
            "PYTHONDONTWRITEBYTECODE": "1",
        }
        self.client_env = {}
        self._processes = []
        self._daemon_pids = []
        self.bus_address = None
        self.system_bus_address = None

    # Processes.
    def environment(self, extra=None):
        env = dict(self.env)
        env.update(self.client_env)
        env.update(extra or {})
        return env

    def spawn(self, name, command, extra=None, pass_fds=(), stdout=None):
        log = open(os.path.join(self.logs, f"{name}.log"), "ab")
        process = subprocess.Popen(command, env=self.environment(extra), stdin=subprocess.DEVNULL,
                                   stdout=stdout or log, stderr=log, pass_fds=pass_fds, cwd=self.env["HOME"])
        log.close()
        self._processes.append(process)
        return process

    def run(self, command, extra=None, timeout=20):
        return subprocess.run(command, env=self.environment(extra), capture_output=True, text=True,
                              timeout=timeout, check=True).stdout

    def end(self, process):
        end_process(process)

    def _end_pid(self, pid):
        try:
            os.kill(pid, 15)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                os.kill(pid, 0)
            except ProcessLookupError:
                return
            time.sleep(0.05)
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass

    # Buses.
    def _start_bus(self, socket_name):
        path = os.path.join(self.runtime, socket_name)
        output = self.run(["dbus-daemon", "--session", "--fork", f"--address=unix:path={path}",
                           "--print-address=1", "--print-pid=1"])
        address, pid = output.split()[:2]
        self._daemon_pids.append(int(pid))
        return address

    def start_buses(self, system_bus=False):
        self.bus_address = self._start_bus("bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address  # for the screen reader of this process
        if system_bus:
            self.system_bus_address = self._start_bus("system_bus")
        self._atspi = self.spawn("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                self._call_session("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)")
                return
            except GLib.Error:
                time.sleep(0.05)
        raise RuntimeError("the accessibility bus did not answer within 30 s")

    def _call_session(self, name, path, interface, method, args, reply):
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                             Gio.DBusCallFlags.NO_AUTO_START, 5000, None).unpack()

    def _registry_pid(self):
        """at-spi2-registryd is started by the accessibility bus, not by us: found by its bus name."""
        try:
            address = self._call_session("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                         "(s)")[0]
            bus = Gio.DBusConnection.new_for_address_sync(
                address,
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
            reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "GetConnectionUnixProcessID", GLib.Variant("(s)", ("org.a11y.atspi.Registry",)),
                                  GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 2000, None)
            return reply.unpack()[0]
        except GLib.Error:
            return None

    def close(self):
        registry = self._registry_pid() if self.bus_address else None
        for process in reversed(self._processes):
            try:
                self.end(process)
            except (OSError, subprocess.SubprocessError) as error:
                print(f"could not end process {process.pid}: {error}")
        if registry:
            self._end_pid(registry)
        for pid in reversed(self._daemon_pids):
            self._end_pid(pid)
