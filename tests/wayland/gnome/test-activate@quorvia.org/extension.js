// Lets the tests bring a window to the front, and tell when a window is on the screen: GNOME Shell gives
// ordinary clients no way to do either.
'use strict';

const {Gio} = imports.gi;
const Main = imports.ui.main;

const INTERFACE = `<node>
  <interface name="org.quorvia.TestActivate">
    <method name="Activate">
      <arg type="x" direction="in" name="pid"/>
      <arg type="s" direction="in" name="title"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="Shown">
      <arg type="x" direction="in" name="pid"/>
      <arg type="s" direction="in" name="title"/>
      <arg type="b" direction="out" name="shown"/>
    </method>
  </interface>
</node>`;

function find(pid, title) {
    for (const actor of global.get_window_actors()) {
        const window = actor.meta_window;
        if ((pid > 0 && window.get_pid() === pid) || (title !== '' && window.get_title() === title))
            return window;
    }
    return null;
}

function activate(pid, title) {
    const window = find(pid, title);
    if (window)
        Main.activateWindow(window);
    return window !== null;
}

// A window's actor is made visible once the client's first frame is there (for an Xwayland client, once
// Xwayland has given it a surface), and the shell then gives the window the focus, however late that is.
function shown(pid, title) {
    const window = find(pid, title);
    return window !== null && window.get_compositor_private().visible;
}

class TestActivateExtension {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, {Activate: activate, Shown: shown});
        this._exported.export(Gio.DBus.session, '/org/quorvia/TestActivate');
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.quorvia.TestActivate',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        Gio.bus_unown_name(this._nameId);
        this._exported.unexport();
    }
}

function init() {
    return new TestActivateExtension();
}
