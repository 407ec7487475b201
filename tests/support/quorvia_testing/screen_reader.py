"""The program's windows as an assistive tool meets them: the AT-SPI accessibility tree, read over the
accessibility bus.

Three habits keep the program alive while it is read. Qt 6.4 crashes when its accessible objects are
introspected or asked for all their properties at once (Introspect, GetAll), and when asked for a child by an
index beyond the current count (GetChildAtIndex on a scroll area, whose count changes with its scroll bar). So
only single-property reads and whole child lists (GetChildren, answered from one consistent state) are used."""

from gi.repository import Gio, GLib

from .constants import CLOSE_BUTTON, SETTINGS_TITLE

_ACCESSIBLE = "org.a11y.atspi.Accessible"
_ROOT = "/org/a11y/atspi/accessible/root"
# AT-SPI state numbers (bits of GetState's words).
STATE_CHECKED = 4
STATE_FOCUSED = 12
STATE_SHOWING = 25

_bus = None


def _connection():
    global _bus
    if _bus is None:
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        _bus = Gio.DBusConnection.new_for_address_sync(
            address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
    return _bus


def _call(name, path, interface, method, args, reply):
    return _connection().call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                                   Gio.DBusCallFlags.NO_AUTO_START if name != "org.a11y.atspi.Registry"
                                   else Gio.DBusCallFlags.NONE, 5000, None).unpack()


class Accessible:
    def __init__(self, name, path):
        self.bus_name = name
        self.path = path

    def _get(self, method, reply, interface=_ACCESSIBLE, args=None):
        return _call(self.bus_name, self.path, interface, method, args, reply)

    def children(self):
        return [Accessible(name, path) for name, path in self._get("GetChildren", "(a(so))")[0]
                if path != "/org/a11y/atspi/null"]

    @property
    def name(self):
        return _call(self.bus_name, self.path, "org.freedesktop.DBus.Properties", "Get",
                     GLib.Variant("(ss)", (_ACCESSIBLE, "Name")), "(v)")[0]

    @property
    def role(self):
        return self._get("GetRoleName", "(s)")[0]

    def has_state(self, number):
        words = self._get("GetState", "(au)")[0]
        return bool(len(words) > number // 32 and words[number // 32] & (1 << number % 32))

    def showing(self):
        return self.has_state(STATE_SHOWING)

    def checked(self):
        return self.has_state(STATE_CHECKED)

    def focused(self):
        """Whether the program says the object has the keyboard (its window active, the focus on it)."""
        return self.has_state(STATE_FOCUSED)

    def extents(self):
        """(x, y, width, height) in screen coordinates."""
        return self._get("GetExtents", "((iiii))", "org.a11y.atspi.Component", GLib.Variant("(u)", (0,)))[0]

    def descendants(self):
        for child in self.children():
            yield child
            yield from child.descendants()

    def find(self, role, name=None):
        for item in self.descendants():
            if item.role == role and (name is None or item.name == name):
                return item
        return None


def application(pid):
    """The root of the program's tree, found by its process id among the applications on the bus."""
    registry = Accessible("org.a11y.atspi.Registry", _ROOT)
    for app in registry.children():
        owner = _call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "GetConnectionUnixProcessID", GLib.Variant("(s)", (app.bus_name,)), "(u)")[0]
        if owner == pid:
            return app
    return None


def top_levels(pid):
    app = application(pid)
    return app.children() if app else []


def overlay(pid):
    """The overlay window: the top-level window that holds the close button."""
    for window in top_levels(pid):
        if window.find("push button", CLOSE_BUTTON) is not None:
            return window
    return None


def settings_window(pid):
    for window in top_levels(pid):
        if window.name == SETTINGS_TITLE:
            return window
    return None


def _intersects(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def labels(window, clip=True):
    """The texts of the window's showing labels in visual order, top to bottom then left to right; with clip,
    only those inside the window's own extents (labels scrolled out of view still say they are showing)."""
    frame = window.extents()
    found = []
    for item in window.descendants():
        if item.role == "label" and item.showing():
            box = item.extents()
            if not clip or _intersects(box, frame):
                found.append((box[1], box[0], item.name))
    return [text for _, _, text in sorted(found)]


def overlay_labels(pid, clip=True):
    window = overlay(pid)
    return None if window is None else labels(window, clip)
