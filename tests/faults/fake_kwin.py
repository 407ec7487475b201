"""fake_kwin.py silent|churn

A KWin that is not there, on the session bus of DBUS_SESSION_BUS_ADDRESS: it owns org.kde.KWin and exports the
scripting object /Scripting (org.kde.kwin.Scripting), whose calls it takes and never answers. With churn, the
name passes from one connection to another every second, as a KWin that keeps restarting would. Prints "ready"
once it owns the name, then runs until it is ended."""

import sys

from gi.repository import Gio, GLib

NAME = "org.kde.KWin"
SCRIPTING = """<node><interface name="org.kde.kwin.Scripting">
  <method name="isScriptLoaded"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
  <method name="loadScript"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="i" direction="out"/></method>
  <method name="unloadScript"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
  <method name="start"/>
</interface></node>"""
# RequestName flags: another may take the name over, and this one takes it over from whoever holds it.
ALLOW_REPLACEMENT = 1
REPLACE_EXISTING = 2

unanswered = []  # kept, so that no call is ever answered or dropped


def connect():
    address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
    connection = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    interface = Gio.DBusNodeInfo.new_for_xml(SCRIPTING).interfaces[0]
    connection.register_object("/Scripting", interface,
                               lambda *call: unanswered.append(call[-1]), None, None)
    return connection


def take_name(connection):
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                         GLib.Variant("(su)", (NAME, ALLOW_REPLACEMENT | REPLACE_EXISTING)), GLib.VariantType("(u)"),
                         Gio.DBusCallFlags.NONE, 5000, None)


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("silent", "churn"):
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    owners = [connect()] + ([connect()] if sys.argv[1] == "churn" else [])
    take_name(owners[0])
    print("ready", flush=True)
    if len(owners) == 2:
        turn = [0]

        def hand_over():
            turn[0] = 1 - turn[0]
            take_name(owners[turn[0]])
            return True

        GLib.timeout_add(1000, hand_over)
    GLib.MainLoop().run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
