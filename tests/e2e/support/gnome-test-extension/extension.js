// Drives a headless GNOME Shell for Mossle's end-to-end tests, over the session bus (com.mossle.Tests at
// /com/mossle/Tests): the shell's own account of the windows (the judge of where native windows are), moving
// and full-screening them, a virtual pointer (the compositor's own: xdotool moves only XWayland's), and
// screenshots of what the user would see.
/* exported init */
const { Clutter, Gio, GLib, Meta, Shell } = imports.gi;
const Main = imports.ui.main;

const INTERFACE = `
<node>
  <interface name="com.mossle.Tests">
    <method name="Environment"><arg type="s" direction="out"/></method>
    <method name="Windows"><arg type="s" direction="out"/></method>
    <method name="MoveWindow">
      <arg type="u" name="pid" direction="in"/><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/>
      <arg type="i" name="width" direction="in"/><arg type="i" name="height" direction="in"/><arg type="b" direction="out"/>
    </method>
    <method name="SetFullScreen">
      <arg type="u" name="pid" direction="in"/><arg type="b" name="fullScreen" direction="in"/><arg type="b" direction="out"/>
    </method>
    <method name="Activate"><arg type="u" name="pid" direction="in"/><arg type="b" direction="out"/></method>
    <method name="MovePointer"><arg type="d" name="x" direction="in"/><arg type="d" name="y" direction="in"/></method>
    <method name="Button"><arg type="b" name="down" direction="in"/></method>
    <method name="WindowAt">
      <arg type="d" name="x" direction="in"/><arg type="d" name="y" direction="in"/><arg type="s" direction="out"/>
    </method>
    <method name="Screenshot"><arg type="s" name="file" direction="in"/><arg type="b" direction="out"/></method>
  </interface>
</node>`;

function windowOf(pid) {
    return global.get_window_actors().map((a) => a.get_meta_window()).find((w) => w && w.get_pid() === pid);
}

class TestDriver {
    enable() {
        this._pointer = Clutter.get_default_backend().get_default_seat().create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, '/com/mossle/Tests');
        this._name = Gio.bus_own_name(Gio.BusType.SESSION, 'com.mossle.Tests', Gio.BusNameOwnerFlags.NONE, null, null, null);
        // The headless shell starts in the overview, which hides every window.
        const leaveOverview = () => Main.overview.hide();
        if (Main.layoutManager._startingUp) this._startup = Main.layoutManager.connect('startup-complete', leaveOverview);
        else leaveOverview();
    }

    disable() {
        if (this._startup) Main.layoutManager.disconnect(this._startup);
        Gio.bus_unown_name(this._name);
        this._object.unexport();
    }

    Environment() {
        return JSON.stringify({ DISPLAY: GLib.getenv('DISPLAY'), XAUTHORITY: GLib.getenv('XAUTHORITY') });
    }

    Windows() {
        const focus = global.display.focus_window;
        const windows = global.get_window_actors().map((a) => a.get_meta_window()).filter(Boolean);
        return JSON.stringify(global.display.sort_windows_by_stacking(windows).reverse().map((w) => {
            const frame = w.get_frame_rect();
            return {
                pid: w.get_pid(), title: w.get_title(), x: frame.x, y: frame.y, width: frame.width, height: frame.height,
                fullScreen: w.is_fullscreen(), active: w === focus, x11: w.get_client_type() === Meta.WindowClientType.X11,
                description: w.get_description(),
            };
        }));
    }

    MoveWindow(pid, x, y, width, height) {
        const window = windowOf(pid);
        if (!window) return false;
        window.move_resize_frame(true, x, y, width, height);
        return true;
    }

    SetFullScreen(pid, fullScreen) {
        const window = windowOf(pid);
        if (!window) return false;
        if (fullScreen) window.make_fullscreen();
        else window.unmake_fullscreen();
        return true;
    }

    Activate(pid) {
        const window = windowOf(pid);
        if (!window) return false;
        // A fresh server time: a stale one is refused after the user (the virtual pointer) clicked.
        Main.activateWindow(window, global.display.get_current_time_roundtrip());
        return true;
    }

    MovePointer(x, y) {
        this._pointer.notify_absolute_motion(GLib.get_monotonic_time(), x, y);
    }

    Button(down) {
        this._pointer.notify_button(GLib.get_monotonic_time(), Clutter.BUTTON_PRIMARY,
            down ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
    }

    // The window whose actor the shell picks for pointer input at a point: the judge of where a click goes.
    WindowAt(x, y) {
        const chain = [];
        for (let actor = global.stage.get_actor_at_pos(Clutter.PickMode.REACTIVE, x, y); actor; actor = actor.get_parent()) {
            chain.push(`${actor.constructor.name}${actor.reactive ? '' : '(unreactive)'}`);
            if (actor.get_meta_window) {
                const window = actor.get_meta_window();
                return JSON.stringify({ pid: window.get_pid(), title: window.get_title(), chain });
            }
        }
        return JSON.stringify(null);
    }

    ScreenshotAsync([file], invocation) {
        const stream = Gio.File.new_for_path(file).replace(null, false, Gio.FileCreateFlags.NONE, null);
        new Shell.Screenshot().screenshot(false, stream, (screenshot, result) => {
            try {
                screenshot.screenshot_finish(result);
                stream.close(null);
                invocation.return_value(new GLib.Variant('(b)', [true]));
            } catch (error) {
                invocation.return_dbus_error('com.mossle.Tests.Error', String(error));
            }
        });
    }
}

function init() {
    return new TestDriver();
}
