"""What the fault scenarios ask of the program while its compositor or bus peers misbehave: that it keeps
following the X11 programs in front, as a screen reader reads its overlay."""

from quorvia_testing import desktop as x_desktop

# The applications of the test and what the overlay shows for each (their shortcut files' titles).
NOTEPAD = "Bloc-notes"
PAINT = "Paint"
FOLLOW_TIMEOUT = 15


def start_applications(s):
    """notepad.exe and mspaint.exe, as (application, title) pairs, each brought to the front once."""
    return [(s.start_application("notepad.exe"), NOTEPAD), (s.start_application("mspaint.exe"), PAINT)]


def follows_x11(s, program, applications, what):
    """Brings each application to the front on the X11 desktop, then the first again, and checks that the
    overlay shows each; the last one stays in front."""
    for app, title in applications + applications[:1]:
        x_desktop.activate(app.window)
        labels = program.wait_labels(lambda labels, t=title: labels[:1] == [t], timeout=FOLLOW_TIMEOUT)
        s.check(labels and labels[:1] == [title], f"{what}: {app.name} in front shows \"{title}\"",
                f"labels {labels!r}")
