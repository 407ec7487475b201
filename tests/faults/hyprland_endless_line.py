"""Hyprland's IPC stand-in (tests/wayland/hyprland_standin.py) whose event socket, instead of lines, sends one line
that never ends: "activewindow>>" and then bytes without a newline, as fast as the client takes them."""

import os
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wayland"))

from hyprland_standin import HyprlandStandIn  # noqa: E402

# The longest event line the program takes (HyprlandForegroundPlatform::max_line).
MAX_LINE = 1 << 20


class EndlessLineHyprland(HyprlandStandIn):
    def __init__(self, runtime_dir, signature):
        self.sent = 0
        self.cut = 0  # lines the client ended by closing the socket
        super().__init__(runtime_dir, signature)

    def _serve_events(self, client):
        threading.Thread(target=self._endless_line, args=(client,), daemon=True).start()

    def _endless_line(self, client):
        block = b"x" * (64 << 10)
        try:
            client.sendall(b"activewindow>>")
            while not self._stopping:
                client.sendall(block)
                self.sent += len(block)
        except OSError:
            self.cut += 1
        finally:
            client.close()
