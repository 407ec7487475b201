"""A stand-in for Hyprland's IPC, built from its documented protocol (Hyprland is not packaged for Debian 12):
$XDG_RUNTIME_DIR/hypr/SIGNATURE/.socket2.sock sends "EVENT>>DATA" lines to every connected client, and
.socket.sock answers one request per connection ("j/activewindow": the active window as JSON, "{}" when none)
and then closes it. The test decides which window is active; the stand-in tells its clients as Hyprland does
(activewindow>>CLASS,TITLE then activewindowv2>>ADDRESS)."""

import json
import os
import socket
import threading


class HyprlandStandIn:
    def __init__(self, runtime_dir, signature):
        self.folder = os.path.join(runtime_dir, "hypr", signature)
        # As Hyprland makes them: the user's alone, which is what a client checks before it trusts them.
        os.makedirs(self.folder, mode=0o700)
        os.chmod(os.path.dirname(self.folder), 0o700)
        self._lock = threading.Lock()
        self._active = {}
        self._event_clients = []
        self._servers = []
        self._stopping = False
        self.requests = 0
        for name, serve in ((".socket.sock", self._serve_request), (".socket2.sock", self._serve_events)):
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.bind(os.path.join(self.folder, name))
            server.listen(16)
            self._servers.append(server)
            threading.Thread(target=self._accept, args=(server, serve), daemon=True).start()

    def _accept(self, server, serve):
        while not self._stopping:
            try:
                client, _ = server.accept()
            except OSError:
                return
            serve(client)

    def _serve_request(self, client):
        with client:
            client.settimeout(5)
            try:
                request = client.recv(4096).decode()
            except OSError:
                return
            with self._lock:
                self.requests += 1
                answer = json.dumps(self._active) if request == "j/activewindow" else "unknown request"
            try:
                client.sendall(answer.encode())
            except OSError:
                pass

    def _serve_events(self, client):
        with self._lock:
            self._event_clients.append(client)

    def clients(self):
        with self._lock:
            return len(self._event_clients)

    def activate(self, pid, window_class, title, address):
        """Makes a window active (pid None: no window) and sends the events Hyprland sends."""
        with self._lock:
            if pid is None:
                self._active = {}
                lines = "activewindow>>,\nactivewindowv2>>\n"
            else:
                self._active = {"address": f"0x{address:x}", "mapped": True, "hidden": False,
                                "class": window_class, "title": title, "initialClass": window_class,
                                "initialTitle": title, "pid": pid, "xwayland": False}
                lines = f"activewindow>>{window_class},{title}\nactivewindowv2>>{address:x}\n"
            for client in list(self._event_clients):
                try:
                    client.sendall(lines.encode())
                except OSError:
                    self._event_clients.remove(client)

    def stop(self):
        self._stopping = True
        for server in self._servers:
            try:
                server.shutdown(socket.SHUT_RDWR)  # wakes the thread waiting in accept()
            except OSError:
                pass
            server.close()
        with self._lock:
            for client in self._event_clients:
                client.close()
            self._event_clients.clear()
