"""A stand-in for sway's IPC on a socket of the test's choosing, as $SWAYSOCK names one: i3-ipc messages ("i3-ipc",
the payload's length and type as 32-bit numbers in the machine's order, then JSON). How it answers is its mode,
which the test may change at any time; it applies to what comes next:
  good   answers subscribe and get_tree, the tree's focused window being the one the test names
  flood  answers subscribe, then sends window events on that connection as fast as it can, for ever; leaves
         get_tree unanswered, so that it is never followed
  huge   answers subscribe; to get_tree, a header that announces 60 MiB, then the bytes trickling in
  mute   accepts connections and reads, but never answers"""

import json
import os
import socket
import struct
import threading
import time

SUBSCRIBE = 2
GET_TREE = 4
WINDOW_EVENT = 0x80000003
HUGE_ANNOUNCED = 60 << 20


def message(kind, payload):
    return b"i3-ipc" + struct.pack("=II", len(payload), kind) + payload


class SwayStandIn:
    def __init__(self, path, mode, focused_pid, app_id):
        self.path = path
        self.mode = mode
        self.focused_pid = focused_pid
        self.app_id = app_id
        self.connections = 0
        self.flooded_bytes = 0
        self.trees_sent = 0
        self.trickles_cut = 0
        self._lock = threading.Lock()
        self._stopping = False
        self._clients = []
        self._server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._server.bind(path)
        self._server.listen(16)
        threading.Thread(target=self._accept, daemon=True).start()

    def _container(self):
        return {"id": 4, "type": "con", "focused": True, "pid": self.focused_pid, "app_id": self.app_id,
                "name": "stand-in", "nodes": [], "floating_nodes": []}

    def _tree(self):
        workspace = {"id": 3, "type": "workspace", "name": "1", "nodes": [self._container()], "floating_nodes": []}
        output = {"id": 2, "type": "output", "name": "HEADLESS-1", "nodes": [workspace], "floating_nodes": []}
        return {"id": 1, "type": "root", "nodes": [output], "floating_nodes": []}

    def _accept(self):
        while not self._stopping:
            try:
                client, _ = self._server.accept()
            except OSError:
                return
            with self._lock:
                self.connections += 1
                self._clients.append(client)
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _read_message(self, client):
        data = b""
        while len(data) < 14:
            chunk = client.recv(14 - len(data))
            if not chunk:
                return None
            data += chunk
        length, kind = struct.unpack("=II", data[6:14])
        payload = b""
        while len(payload) < length:
            chunk = client.recv(length - len(payload))
            if not chunk:
                return None
            payload += chunk
        return kind

    def _serve(self, client):
        try:
            while not self._stopping:
                kind = self._read_message(client)
                if kind is None:
                    return
                mode = self.mode
                if mode == "mute":
                    continue
                if kind == SUBSCRIBE:
                    client.sendall(message(SUBSCRIBE, b'{"success": true}'))
                    if mode == "flood":
                        self._flood(client)
                        return
                elif kind == GET_TREE and mode != "flood":
                    if mode == "huge":
                        self._trickle(client)
                        return
                    client.sendall(message(GET_TREE, json.dumps(self._tree()).encode()))
                    with self._lock:
                        self.trees_sent += 1
        except OSError:
            return
        finally:
            client.close()

    def _flood(self, client):
        event = message(WINDOW_EVENT, json.dumps({"change": "focus", "container": self._container()}).encode())
        block = event * max(1, (1 << 20) // len(event))
        while not self._stopping:
            client.sendall(block)
            with self._lock:
                self.flooded_bytes += len(block)

    def _trickle(self, client):
        client.sendall(b"i3-ipc" + struct.pack("=II", HUGE_ANNOUNCED, GET_TREE))
        piece = b" " * 1024
        for _ in range(HUGE_ANNOUNCED // len(piece)):
            if self._stopping:
                return
            try:
                client.sendall(piece)
            except OSError:
                with self._lock:
                    self.trickles_cut += 1
                return
            time.sleep(0.01)

    def stop(self):
        self._stopping = True
        try:
            self._server.shutdown(socket.SHUT_RDWR)  # wakes the thread waiting in accept()
        except OSError:
            pass
        self._server.close()
        with self._lock:
            for client in self._clients:
                try:
                    client.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
        try:
            os.remove(self.path)
        except FileNotFoundError:
            pass
