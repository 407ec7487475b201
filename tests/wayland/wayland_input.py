"""A bare Wayland client that gives a compositor's seat a pointer of its own, spoken on the wire: a headless
compositor has no input device, so its seat offers no pointer and no client receives the clicks the
compositor's own commands make. On wlroots compositors it is a virtual pointer (zwlr_virtual_pointer_v1);
while it is connected the seat has one, and the compositor delivers every pointer event as from a mouse."""

import os
import socket
import struct

WL_DISPLAY = 1


class WaylandClient:
    def __init__(self, runtime_dir, display):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.connect(os.path.join(runtime_dir, display))
        self._next_id = 2
        self._buffer = b""
        self.globals = {}
        self._registry = self._new_id()
        self._send(WL_DISPLAY, 1, struct.pack("=I", self._registry))  # wl_display.get_registry
        self.roundtrip()

    def _new_id(self):
        object_id = self._next_id
        self._next_id += 1
        return object_id

    def _send(self, object_id, opcode, payload=b""):
        self._socket.sendall(struct.pack("=II", object_id, ((8 + len(payload)) << 16) | opcode) + payload)

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)

    def _events(self):
        while True:
            while len(self._buffer) >= 8:
                object_id, word = struct.unpack("=II", self._buffer[:8])
                size = word >> 16
                if len(self._buffer) < size:
                    break
                body, self._buffer = self._buffer[8:size], self._buffer[size:]
                yield object_id, word & 0xFFFF, body
            chunk = self._socket.recv(65536)
            if not chunk:
                raise ConnectionError("the compositor closed the connection")
            self._buffer += chunk

    def roundtrip(self):
        """Waits until the compositor has handled everything sent so far, noting the globals it announces."""
        callback = self._new_id()
        self._send(WL_DISPLAY, 0, struct.pack("=I", callback))  # wl_display.sync
        for object_id, opcode, body in self._events():
            if object_id == self._registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack("=II", body[:8])
                interface = body[8:8 + length - 1].decode()
                version = struct.unpack("=I", body[8 + (length + 3) // 4 * 4:][:4])[0]
                self.globals[interface] = (name, version)
            elif object_id == WL_DISPLAY and opcode == 0:  # wl_display.error
                raise ConnectionError(f"protocol error {body!r}")
            elif object_id == callback:
                return

    def bind(self, interface, version):
        name, offered = self.globals[interface]
        object_id = self._new_id()
        self._send(self._registry, 0, struct.pack("=I", name) + self.string(interface) +
                   struct.pack("=II", min(version, offered), object_id))
        return object_id

    def close(self):
        self._socket.close()


class VirtualPointer:
    """A pointer device on the seat of a wlroots compositor, for as long as it lives."""

    def __init__(self, runtime_dir, display):
        self.client = WaylandClient(runtime_dir, display)
        manager = self.client.bind("zwlr_virtual_pointer_manager_v1", 1)
        self.pointer = self.client._new_id()
        self.client._send(manager, 0, struct.pack("=II", 0, self.pointer))  # create_virtual_pointer(no seat)
        self.client.roundtrip()

    def close(self):
        self.client.close()


class FakeInput:
    """KWin's fake input device (org_kde_kwin_fake_input): pointer, wheel and keys that KWin handles as those of
    a device of its own. KWin offers it only to programs it trusts; the test session's KWin is started with
    its permission checks off."""

    BUTTON_LEFT = 0x110

    def __init__(self, runtime_dir, display):
        self.client = WaylandClient(runtime_dir, display)
        self.device = self.client.bind("org_kde_kwin_fake_input", 4)
        self.client._send(self.device, 0, WaylandClient.string("Quorvia tests") + WaylandClient.string("tests"))
        self.client.roundtrip()

    @staticmethod
    def _fixed(value):
        return struct.pack("=i", int(round(value * 256)))

    def move_to(self, x, y):
        self.client._send(self.device, 9, self._fixed(x) + self._fixed(y))  # pointer_motion_absolute
        self.client.roundtrip()

    def button(self, pressed, button=BUTTON_LEFT):
        self.client._send(self.device, 2, struct.pack("=II", button, 1 if pressed else 0))
        self.client.roundtrip()

    def scroll(self, value):
        self.client._send(self.device, 3, struct.pack("=I", 0) + self._fixed(value))  # vertical axis
        self.client.roundtrip()

    def key(self, code, pressed):
        self.client._send(self.device, 10, struct.pack("=II", code, 1 if pressed else 0))  # keyboard_key
        self.client.roundtrip()

    def close(self):
        self.client.close()


# Linux key codes of the keys the tests type, on a US keyboard.
KEY_CODES = dict(zip("qwertyuiop", range(16, 26))) | dict(zip("asdfghjkl", range(30, 39))) | \
    dict(zip("zxcvbnm", range(44, 51))) | {"\n": 28}
