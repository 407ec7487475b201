// Exports the focus window's process id and class, and the modifier keys held, on the session bus for
// Quorvia (GNOME 45 and later).
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const BUS_NAME = 'org.quorvia.FocusWindow';
const OBJECT_PATH = '/org/quorvia/FocusWindow';
const INTERFACE = `<node>
  <interface name="org.quorvia.FocusWindow">
    <method name="GetFocus">
      <arg type="b" direction="out" name="has_window"/>
      <arg type="x" direction="out" name="pid"/>
      <arg type="s" direction="out" name="wm_class"/>
      <arg type="s" direction="out" name="key"/>
    </method>
    <method name="WatchModifiers">
      <arg type="b" direction="in" name="watch"/>
      <arg type="b" direction="out" name="watching"/>
      <arg type="u" direction="out" name="mask"/>
    </method>
    <signal name="ModifiersChanged">
      <arg type="b" name="watching"/>
      <arg type="u" name="mask"/>
    </signal>
    <signal name="FocusChanged">
      <arg type="b" name="has_window"/>
      <arg type="x" name="pid"/>
      <arg type="s" name="wm_class"/>
      <arg type="s" name="key"/>
    </signal>
  </interface>
</node>`;

const OPTION = 'watch-modifiers';
// Often enough that a key held for a quarter of a second is seen well within it; the bench README gives
// what it costs GNOME Shell.
const MODIFIER_INTERVAL_MS = 50;
// Shift, Control, Mod1 (Alt), Mod4 and Super (the Windows key) of Clutter.ModifierType: the locks and the
// mouse buttons are left out, so that they send nothing.
const WATCHED_MODIFIERS = (1 << 0) | (1 << 2) | (1 << 3) | (1 << 6) | (1 << 26);

// The desktop and panels are not an application in front.
function focus() {
    const window = global.display.focus_window;
    if (!window)
        return [false, 0, '', ''];
    const type = window.get_window_type();
    if (type === Meta.WindowType.DESKTOP || type === Meta.WindowType.DOCK)
        return [false, 0, '', ''];
    return [true, Math.max(window.get_pid(), 0), window.get_wm_class() ?? '', String(window.get_stable_sequence())];
}

// The modifier keys held, for the programs that ask (WatchModifiers(true)) while the option allows it: GNOME
// Shell sends no event when they change, so the seat's modifier mask is read every MODIFIER_INTERVAL_MS, and
// only while a program that asked is on the bus. Each change goes out as ModifiersChanged; so does a change
// of the option, with the mask held then (0 when off).
class ModifierWatch {
    constructor(settings, emit) {
        this._settings = settings;
        this._emit = emit;
        this._watchers = new Map();
        this._mask = 0;
        this._timer = 0;
        this._settingsHandler = settings.connect(`changed::${OPTION}`, () => {
            this._update();
            this._emit(this._allowed(), this._mask);
        });
    }

    _allowed() {
        return this._settings.get_boolean(OPTION);
    }

    _read() {
        const [, , mask] = global.get_pointer();
        return mask & WATCHED_MODIFIERS;
    }

    // Starts or stops reading as the option and the programs that asked say.
    _update() {
        const reading = this._allowed() && this._watchers.size > 0;
        if (reading && !this._timer) {
            this._mask = this._read();
            this._timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, MODIFIER_INTERVAL_MS, () => {
                const mask = this._read();
                if (mask !== this._mask) {
                    this._mask = mask;
                    this._emit(true, mask);
                }
                return GLib.SOURCE_CONTINUE;
            });
        } else if (!reading && this._timer) {
            GLib.source_remove(this._timer);
            this._timer = 0;
            this._mask = 0;
        }
    }

    watch(sender, on) {
        if (on && !this._watchers.has(sender)) {
            this._watchers.set(sender, Gio.bus_watch_name_on_connection(Gio.DBus.session, sender,
                Gio.BusNameWatcherFlags.NONE, null, () => this.watch(sender, false)));
        } else if (!on && this._watchers.has(sender)) {
            Gio.bus_unwatch_name(this._watchers.get(sender));
            this._watchers.delete(sender);
        }
        this._update();
        const allowed = this._allowed();
        return [allowed, allowed ? (this._timer ? this._mask : this._read()) : 0];
    }

    destroy() {
        for (const id of this._watchers.values())
            Gio.bus_unwatch_name(id);
        this._watchers.clear();
        this._update();
        this._settings.disconnect(this._settingsHandler);
    }
}

export default class FocusWindowExtension extends Extension {
    enable() {
        this._modifiers = new ModifierWatch(this.getSettings(), (watching, mask) =>
            this._exported.emit_signal('ModifiersChanged', new GLib.Variant('(bu)', [watching, mask])));
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, {
            GetFocus: focus,
            WatchModifiersAsync: ([on], invocation) => invocation.return_value(
                new GLib.Variant('(bu)', this._modifiers.watch(invocation.get_sender(), on))),
        });
        this._exported.export(Gio.DBus.session, OBJECT_PATH);
        this._focusHandler = global.display.connect('notify::focus-window', () =>
            this._exported.emit_signal('FocusChanged', new GLib.Variant('(bxss)', focus())));
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME, Gio.BusNameOwnerFlags.NONE,
            null, null);
    }

    disable() {
        Gio.bus_unown_name(this._nameId);
        global.display.disconnect(this._focusHandler);
        this._modifiers.destroy();
        this._modifiers = null;
        this._exported.unexport();
        this._exported = null;
    }
}
