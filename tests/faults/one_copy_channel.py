"""The channel by which a second start reaches the running copy, under pressure from the user's own
programs: 1,100 connections that say nothing neither exhaust the running copy's descriptors nor keep a
second start out, and its socket file removed, or replaced by another file, is made again; each time a
second start still hands over to the running copy."""

import errno
import os
import resource
import socket
import sys
import time

from quorvia_testing import one_copy
from quorvia_testing.scenario import Scenario

IDLE_CONNECTIONS = 1100
# As a desktop session may limit a program: far fewer descriptors than the connections opened here.
PROGRAM_DESCRIPTORS = 256


def open_idle_connections(path, count, timeout):
    """count connections to the socket at path that never send anything; fewer when the time runs out."""
    connections = []
    deadline = time.monotonic() + timeout
    while len(connections) < count and time.monotonic() < deadline:
        connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        connection.setblocking(False)
        try:
            connection.connect(path)
            connections.append(connection)
        except OSError as error:
            connection.close()
            if error.errno not in (errno.EAGAIN, errno.ECONNREFUSED, errno.ENOENT):
                raise
            time.sleep(0.001)  # the running copy's queue is full until its next turn
    return connections


def main():
    with Scenario("faults: one copy at a time under pressure") as s:
        s.start_application("notepad.exe")
        program = s.start_program()
        _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.prlimit(program.pid, resource.RLIMIT_NOFILE, (PROGRAM_DESCRIPTORS, hard))
        path = one_copy.socket_in(s.runtime)
        s.check(path is not None, "the running copy has its socket in the runtime folder",
                f"{os.listdir(s.runtime)}")

        with s.part(f"{IDLE_CONNECTIONS} idle connections"):
            # This test holds every connection open itself.
            resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4 * IDLE_CONNECTIONS), hard))
            idle = open_idle_connections(path, IDLE_CONNECTIONS, timeout=60)
            try:
                s.check_equal(len(idle), IDLE_CONNECTIONS, "every connection reaches the running copy")
                held = one_copy.descriptors_of(program.pid)
                s.check(held < PROGRAM_DESCRIPTORS // 2,
                        f"the running copy holds {held} descriptors, far from its limit of {PROGRAM_DESCRIPTORS}")
                one_copy.check_hand_over(s, program, "with the connections held open")
                s.check("Too many open files" not in program.log(), "nothing ran out of descriptors",
                        program.log())
            finally:
                for connection in idle:
                    connection.close()

        with s.part("the socket file removed"):
            os.remove(path)
            one_copy.check_hand_over(s, program, "with its socket file removed")

        with s.part("the socket file replaced by another file"):
            other = path + ".other"
            with open(other, "w") as replacement:
                replacement.write("not a socket\n")
            os.rename(other, path)
            one_copy.check_hand_over(s, program, "with its socket file replaced")
            s.check_equal(one_copy.instance_files(s.runtime), sorted(os.path.basename(p) for p in
                                                                  (path, path[:-len(".socket")] + ".lock")),
                          "the runtime folder holds the lock and the socket, nothing else of the program's")
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
