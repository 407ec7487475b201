"""menus_standin.py silent|endless

An application whose accessibility tree is in the way, on the accessibility bus of the session
(DBUS_SESSION_BUS_ADDRESS, org.a11y.Bus): it embeds itself under the AT-SPI registry as applications do and maps
one X window, so that the program finds it in front by its process id. With silent, its tree takes every call
after its name and never answers; with endless, its menu bar holds one menu of 100,000 items, each with an
accelerator. Prints the window's id once it is mapped, then runs until it is ended."""

import ctypes
import sys

from gi.repository import Gio, GLib

ROOT = "/org/a11y/atspi/accessible/root"
ACCESSIBLE = """<node><interface name="org.a11y.atspi.Accessible">
  <method name="GetChildren"><arg type="a(so)" direction="out"/></method>
  <method name="GetRole"><arg type="u" direction="out"/></method>
  <property name="Name" type="s" access="read"/>
</interface><interface name="org.a11y.atspi.Action">
  <method name="GetKeyBinding"><arg type="i" direction="in"/><arg type="s" direction="out"/></method>
</interface></node>"""
# AT-SPI roles.
APPLICATION, FRAME, MENU_BAR, MENU, MENU_ITEM = 75, 23, 34, 33, 35
ITEMS = 100_000

unanswered = []  # kept, so that no call is ever answered or dropped


def a11y_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def export(bus, endless):
    # The tree: the application, one frame, its menu bar, one menu, and the menu's items (one object given
    # again and again).
    tree = {ROOT: (APPLICATION, "Standin", ["/frame"]), "/frame": (FRAME, "Standin", ["/bar"]),
            "/bar": (MENU_BAR, "", ["/menu"]), "/menu": (MENU, "Fichier", ["/item"] * ITEMS),
            "/item": (MENU_ITEM, "Nouveau", [])}
    name = bus.get_unique_name()
    interfaces = Gio.DBusNodeInfo.new_for_xml(ACCESSIBLE).interfaces

    def method(connection, sender, path, interface, member, parameters, invocation):
        if not endless:
            unanswered.append(invocation)
            return
        role, _, children = tree[path]
        if member == "GetChildren":
            invocation.return_value(GLib.Variant("(a(so))", ([(name, child) for child in children],)))
        elif member == "GetRole":
            invocation.return_value(GLib.Variant("(u)", (role,)))
        else:
            invocation.return_value(GLib.Variant("(s)", (";;<Primary>n",)))

    def get_property(connection, sender, path, interface, prop):
        return GLib.Variant("s", tree[path][1])

    for path in tree:
        for interface in interfaces:
            bus.register_object(path, interface, method, get_property, None)
    bus.call_sync("org.a11y.atspi.Registry", ROOT, "org.a11y.atspi.Socket", "Embed",
                  GLib.Variant("((so))", ((name, ROOT),)), GLib.VariantType("((so))"), Gio.DBusCallFlags.NONE,
                  5000, None)


def map_window():
    """One plain X window of this process (the X server knows its owner), through libxcb."""
    xcb = ctypes.CDLL("libxcb.so.1")
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_get_setup.restype = ctypes.c_void_p
    xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
    xcb.xcb_generate_id.argtypes = [ctypes.c_void_p]
    xcb.xcb_generate_id.restype = ctypes.c_uint32

    class ScreenIterator(ctypes.Structure):
        _fields_ = [("data", ctypes.c_void_p), ("rem", ctypes.c_int), ("index", ctypes.c_int)]

    xcb.xcb_setup_roots_iterator.restype = ScreenIterator
    xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
    xcb.xcb_create_window.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                      ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16, ctypes.c_uint16,
                                      ctypes.c_uint16, ctypes.c_uint16, ctypes.c_uint32, ctypes.c_uint32,
                                      ctypes.c_void_p]
    xcb.xcb_map_window.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
    xcb.xcb_flush.argtypes = [ctypes.c_void_p]
    connection = xcb.xcb_connect(None, None)
    screen = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(connection)).data
    # xcb_screen_t: root (uint32) first, then default_colormap, white_pixel, black_pixel, ..., root_visual
    # at byte 32.
    root = ctypes.c_uint32.from_address(screen).value
    visual = ctypes.c_uint32.from_address(screen + 32).value
    window = xcb.xcb_generate_id(connection)
    xcb.xcb_create_window(connection, 0, window, root, 100, 100, 400, 300, 0, 1, visual, 0, None)
    xcb.xcb_map_window(connection, window)
    xcb.xcb_flush(connection)
    return connection, window


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("silent", "endless"):
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    bus = a11y_bus()
    export(bus, sys.argv[1] == "endless")
    kept = map_window()
    print(kept[1], flush=True)
    GLib.MainLoop().run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
