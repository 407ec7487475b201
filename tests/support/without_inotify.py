"""without_inotify.py COMMAND ARGS...

Runs COMMAND with no inotify instance to be had, as on a system whose user has used up
fs.inotify.max_user_instances: the command (with the same process id, so a test can find its windows) runs in
a user namespace of its own whose inotify instance limit is 0, and inotify_init fails there with the kernel's
own EMFILE. Only the command and what it starts meet the limit; the user's other programs keep theirs. The
command keeps the caller's user and group ids. Exits with status 1 when the kernel offers no user namespace."""

import ctypes
import os
import sys

CLONE_NEWUSER = 0x10000000


def write(path, text):
    with open(path, "w") as out:
        out.write(text)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: without_inotify.py COMMAND ARGS...")
    uid, gid = os.geteuid(), os.getegid()
    libc = ctypes.CDLL(None, use_errno=True)
    # Only a process of one thread may enter a new user namespace: this one, before anything starts a thread.
    if libc.unshare(CLONE_NEWUSER) != 0:
        sys.exit(f"without_inotify.py: no user namespace: {os.strerror(ctypes.get_errno())}")
    write("/proc/self/setgroups", "deny")
    write("/proc/self/uid_map", f"{uid} {uid} 1")
    write("/proc/self/gid_map", f"{gid} {gid} 1")
    # Allowed to the namespace's maker until it runs another program, which then keeps the limit.
    write("/proc/sys/user/max_inotify_instances", "0")
    os.execvp(sys.argv[1], sys.argv[1:])


if __name__ == "__main__":
    main()
