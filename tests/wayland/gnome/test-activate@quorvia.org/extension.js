// Lets the tests bring a window to the front, and tell when a window is on the screen: GNOME Shell gives
// ordinary clients no way to do either.
'use strict';

const {Gio, GLib, Shell} = imports.gi;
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
    <method name="PointerAt">
      <arg type="i" direction="out" name="x"/>
      <arg type="i" direction="out" name="y"/>
    </method>
    <method name="FocusPid">
      <arg type="x" direction="out" name="pid"/>
    </method>
    <method name="WorkArea">
      <arg type="i" direction="out" name="x"/>
      <arg type="i" direction="out" name="y"/>
      <arg type="i" direction="out" name="width"/>
      <arg type="i" direction="out" name="height"/>
    </method>
    <method name="Screenshot">
      <arg type="s" direction="in" name="path"/>
      <arg type="b" direction="out" name="done"/>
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

// The process whose window has the keyboard, -1 for none.
function focusPid() {
    const window = global.display.focus_window;
    return window ? window.get_pid() : -1;
}

function pointerAt() {
    const [x, y] = global.get_pointer();
    return [x, y];
}

function workArea() {
    const area = global.workspace_manager.get_active_workspace().get_work_area_for_monitor(
        global.display.get_primary_monitor());
    return [area.x, area.y, area.width, area.height];
}

// The output as the shell draws it, written as PNG; answered once the file is whole.
function screenshotAsync([path], invocation) {
    const stream = Gio.File.new_for_path(path).replace(null, false, Gio.FileCreateFlags.NONE, null);
    const shooter = new Shell.Screenshot();
    shooter.screenshot(false, stream, (source, result) => {
        try {
            shooter.screenshot_finish(result);
            stream.close(null);
            invocation.return_value(new GLib.Variant('(b)', [true]));
        } catch (error) {
            invocation.return_error_literal(Gio.IOErrorEnum, Gio.IOErrorEnum.FAILED, String(error));
        }
    });
}

class TestActivateExtension {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, {
            Activate: activate, Shown: shown, FocusPid: focusPid, PointerAt: pointerAt, WorkArea: workArea,
            ScreenshotAsync: screenshotAsync,
        });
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
