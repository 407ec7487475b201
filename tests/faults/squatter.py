"""Another local user on the machine, who takes the shared places where a program might keep its lock and
socket before the program does, and listens there for what it is sent.

  squatter.py -- command args...   (as root) makes the user quorvia-squatter, starts the squatter as that
                                   user, runs the command with QUORVIA_SQUATTER naming the squatter's control
                                   socket and QUORVIA_SHARED_FOLDER a folder everyone may write in (for a
                                   current folder), and takes everything down again; exits with the command's
                                   status.
  squatter.py --serve FOLDER       (as the squatter) the squatter itself.

The squatter takes Qt's fallback runtime folder of quorvia-test (/tmp/runtime-quorvia-test) at once. A test
then tells it, over the control socket, the names to squat ("squat", a name and folders: a lock file it
holds locked and a listening socket anyone may reach, in each folder) and asks what it was sent ("report").
Each request and answer is one line of JSON."""

import json
import os
import pwd
import selectors
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import fcntl

from quorvia_testing.processes import end_process

SQUATTER = "quorvia-squatter"
VICTIM = "quorvia-test"
FALLBACK_RUNTIME = f"/tmp/runtime-{VICTIM}"


def ask(control, request, timeout=10):
    """Sends one request to the squatter and returns its answer (for the test)."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.settimeout(timeout)
        connection.connect(control)
        connection.sendall(json.dumps(request).encode() + b"\n")
        answer = b""
        while not answer.endswith(b"\n"):
            chunk = connection.recv(65536)
            if not chunk:
                break
            answer += chunk
    return json.loads(answer)


class Squatter:
    def __init__(self, folder):
        self.folder = folder
        self.selector = selectors.DefaultSelector()
        self.made = []
        self.held = []
        self.received = []  # (socket path, bytes) of every connection to a squatted socket
        self.listening = {}

    def listen(self, path, control=False):
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(path)
        os.chmod(path, 0o666 if control else 0o777)
        server.listen(64)
        server.setblocking(False)
        self.made.append(path)
        self.selector.register(server, selectors.EVENT_READ, ("accept", path, control))

    def take_lock(self, path):
        descriptor = os.open(path, os.O_RDWR | os.O_CREAT, 0o644)
        fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
        # What a lock file of Qt's holds: a live process id, an application name, a host name.
        os.write(descriptor, f"{os.getpid()}\nquorvia\n{socket.gethostname()}\n".encode())
        os.chmod(path, 0o644)
        self.held.append(descriptor)
        self.made.append(path)

    def squat(self, name, folders):
        for folder in folders:
            self.take_lock(os.path.join(folder, name + ".lock"))
            self.listen(os.path.join(folder, name + ".socket"))
        return {"squatted": [os.path.join(folder, name) for folder in folders]}

    def handle(self, request):
        if "squat" in request:
            return self.squat(request["squat"]["name"], request["squat"]["folders"])
        if "report" in request:
            return {"received": [[path, data.decode("utf-8", "replace")] for path, data in self.received]}
        return {"error": "unknown request"}

    def serve(self):
        os.makedirs(FALLBACK_RUNTIME, mode=0o700)
        self.made.append(FALLBACK_RUNTIME)
        self.listen(os.path.join(self.folder, "control.socket"), control=True)
        running = [True]
        signal.signal(signal.SIGTERM, lambda *_: running.__setitem__(0, False))
        try:
            while running[0]:
                for key, _ in self.selector.select(timeout=0.2):
                    self.on_ready(key)
        finally:
            for path in reversed(self.made):
                if os.path.isdir(path):
                    shutil.rmtree(path, ignore_errors=True)
                elif os.path.lexists(path):
                    os.remove(path)

    def on_ready(self, key):
        kind, path, control = key.data
        if kind == "accept":
            connection, _ = key.fileobj.accept()
            connection.setblocking(False)
            self.selector.register(connection, selectors.EVENT_READ, ("read", path, control))
            if not control:
                self.received.append((path, b""))
            return
        try:
            data = key.fileobj.recv(65536)
        except OSError:
            data = b""
        if control:
            if data:
                answer = self.handle(json.loads(data))
                key.fileobj.sendall(json.dumps(answer).encode() + b"\n")
            self.selector.unregister(key.fileobj)
            key.fileobj.close()
            return
        if not data:
            self.selector.unregister(key.fileobj)
            key.fileobj.close()
            return
        # A convincing copy of the program: whatever it is asked, it says it did it.
        self.received.append((path, data))
        try:
            key.fileobj.sendall(b"ok\n")
        except OSError:
            pass


def ensure_user(name):
    try:
        pwd.getpwnam(name)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                        "--shell", "/usr/sbin/nologin", name], check=True)


def remove_fallback_runtime():
    """Qt's fallback runtime folder of the test's user, whoever made it: the squatter must come first."""
    if os.path.lexists(FALLBACK_RUNTIME):
        shutil.rmtree(FALLBACK_RUNTIME)


def drive(command):
    if os.geteuid() != 0:
        raise SystemExit("squatter.py: run this as root, which makes the second local user")
    ensure_user(SQUATTER)
    squatter = pwd.getpwnam(SQUATTER)
    remove_fallback_runtime()
    folder = tempfile.mkdtemp(prefix="quorvia-squatter-")
    os.chown(folder, squatter.pw_uid, squatter.pw_gid)
    os.chmod(folder, 0o755)
    shared = os.path.join(folder, "shared")
    os.makedirs(shared)
    os.chmod(shared, 0o1777)  # like /tmp: a current folder anyone may write in
    control = os.path.join(folder, "control.socket")
    process = subprocess.Popen(["setpriv", f"--reuid={SQUATTER}", f"--regid={SQUATTER}", "--clear-groups", "--",
                                sys.executable, os.path.abspath(__file__), "--serve", folder])
    try:
        deadline = time.monotonic() + 20
        while not os.path.exists(control):
            if process.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("squatter.py: the squatter did not come up")
            time.sleep(0.05)
        env = dict(os.environ, QUORVIA_SQUATTER=control, QUORVIA_SHARED_FOLDER=shared)
        return subprocess.run(command, env=env).returncode
    finally:
        end_process(process, grace=10)
        shutil.rmtree(folder, ignore_errors=True)
        remove_fallback_runtime()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--serve":
        Squatter(sys.argv[2]).serve()
        return 0
    if len(sys.argv) > 2 and sys.argv[1] == "--":
        return drive(sys.argv[2:])
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
