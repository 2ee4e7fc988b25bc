// Mossle's desktop report for GNOME Shell. The pet runs as an X11 client and sees only X11 windows and an X
// pointer that stops where native Wayland windows begin; the shell sees everything. This extension tells the
// pet, over the session bus, where every shown window's frame is, which one is active and full screen, and
// where the pointer is. It sends nothing else.
//
// The pet may ask two things of it (com.mossle.DesktopPet.Shell on the shell's bus connection): `Refresh`, a
// full report now, and `SetPassesInput(window, passes)`, whether clicks pass through the pet's own window
// (mutter does not follow an XWayland window's input region once it is mapped). Only the pet's own process
// can ask that, and only of its own window.
//
// Reports go to the pet's `Report` method as one JSON text (see host/core/CompositorReport.h):
//   {"windows": [{"id", "pid", "x", "y", "width", "height", "normal", "fullScreen", "active"}, ...],
//    "pointer": [x, y]}
// windows front-most first; a pointer move alone sends {"pointer": [x, y]}.
/* exported init */
const { Clutter, Gio, GLib, Meta } = imports.gi;

const PET_SERVICE = 'com.mossle.DesktopPet';
const PET_PATH = '/com/mossle/DesktopPet/Desktop';
const PET_INTERFACE = 'com.mossle.DesktopPet.Desktop';
const OWN_PATH = '/com/mossle/DesktopPet/Shell';
const OWN_INTERFACE = `
<node>
  <interface name="com.mossle.DesktopPet.Shell">
    <method name="Refresh"/>
    <method name="SetPassesInput">
      <arg type="t" name="window" direction="in"/>
      <arg type="b" name="passes" direction="in"/>
    </method>
  </interface>
</node>`;

const NORMAL_TYPES = [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG, Meta.WindowType.MODAL_DIALOG];

function shown(window, workspace) {
    return !window.minimized && window.showing_on_its_workspace() &&
        (window.is_on_all_workspaces() || window.located_on_workspace(workspace));
}

function pointer() {
    const [x, y] = global.get_pointer();
    return [x, y];
}

function windowsReport() {
    const workspace = global.workspace_manager.get_active_workspace();
    const windows = global.get_window_actors().map((actor) => actor.get_meta_window())
        .filter((window) => window && shown(window, workspace));
    // Bottom to top from the shell: the pet wants the front-most first.
    const stacked = global.display.sort_windows_by_stacking(windows).reverse();
    const focus = global.display.focus_window;
    return {
        windows: stacked.map((window) => {
            const frame = window.get_frame_rect();
            return {
                id: window.get_stable_sequence(),
                pid: Math.max(0, window.get_pid()),
                x: frame.x, y: frame.y, width: frame.width, height: frame.height,
                normal: NORMAL_TYPES.includes(window.get_window_type()) && !window.is_above(),
                fullScreen: window.is_fullscreen(),
                active: window === focus,
            };
        }),
        pointer: pointer(),
    };
}

// Lets every pointer event through the window's actors (or takes them again): mutter picks the surface under
// the pointer from the reactive actors, so an unreactive pet window is passed over for what lies below. The
// surface's own actor can come later than the window's (XWayland ties the two together after mapping): actors
// added below follow the window actor's state.
function setReactive(actor, reactive) {
    actor.reactive = reactive;
    if (!actor._mossleFollowsParent) {
        actor._mossleFollowsParent = true;
        const follow = (parent, child) => setReactive(child, parent.reactive);
        // Clutter's signal is "actor-added" up to GNOME 43, "child-added" after.
        try {
            actor.connect('child-added', follow);
        } catch (error) {
            actor.connect('actor-added', follow);
        }
    }
    for (const child of actor.get_children()) setReactive(child, reactive);
}

// The surface under the pointer is picked again only when the pointer moves: without this, a press right after
// the change would still go where the pointer was picked before it.
function repickPointer() {
    const pointer = Clutter.get_default_backend().get_default_seat().get_pointer();
    if (global.stage.repick_device) global.stage.repick_device(pointer);
}

class DesktopReport {
    enable() {
        this._petPresent = false;
        this._wish = null;
        this._pending = 0;
        this._signals = [];
        this._windowSignals = new Map();

        this._own = Gio.DBusExportedObject.wrapJSObject(OWN_INTERFACE, this);
        this._own.export(Gio.DBus.session, OWN_PATH);
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, PET_SERVICE, Gio.BusNameWatcherFlags.NONE,
            () => {
                this._petPresent = true;
                this._sendWindows();
            },
            () => (this._petPresent = false));

        const connect = (object, signal, handler) => this._signals.push([object, object.connect(signal, handler)]);
        const changed = () => this._windowsChanged();
        connect(global.display, 'window-created', (display, window) => this._follow(window));
        connect(global.display, 'notify::focus-window', changed);
        connect(global.display, 'restacked', changed);
        connect(global.workspace_manager, 'active-workspace-changed', changed);
        const cursor = Meta.CursorTracker.get_for_display(global.display);
        connect(cursor, 'position-invalidated', () => this._send({ pointer: pointer() }));
        for (const actor of global.get_window_actors()) this._follow(actor.get_meta_window());
    }

    disable() {
        for (const [object, id] of this._signals) object.disconnect(id);
        for (const [window, ids] of this._windowSignals) for (const id of ids) window.disconnect(id);
        this._signals = [];
        this._windowSignals.clear();
        if (this._pending) GLib.source_remove(this._pending);
        this._pending = 0;
        Gio.bus_unwatch_name(this._watch);
        this._own.unexport();
        this._own = null;
    }

    _follow(window) {
        if (!window || this._windowSignals.has(window)) return;
        // Its actor may come after the window itself.
        GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            this._applyWish(window);
            return GLib.SOURCE_REMOVE;
        });
        const changed = () => this._windowsChanged();
        const ids = ['position-changed', 'size-changed', 'notify::fullscreen', 'notify::minimized', 'workspace-changed',
            'notify::above'].map((signal) => window.connect(signal, changed));
        ids.push(window.connect('unmanaged', () => {
            for (const id of this._windowSignals.get(window) ?? []) window.disconnect(id);
            this._windowSignals.delete(window);
            this._windowsChanged();
        }));
        this._windowSignals.set(window, ids);
        this._windowsChanged();
    }

    // Many changes come at once (a window opening moves, resizes and takes the focus): one report after them.
    _windowsChanged() {
        if (this._pending) return;
        this._pending = GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            this._pending = 0;
            this._sendWindows();
            return GLib.SOURCE_REMOVE;
        });
    }

    _sendWindows() {
        this._send(windowsReport());
    }

    _send(report) {
        if (!this._petPresent) return;
        Gio.DBus.session.call(PET_SERVICE, PET_PATH, PET_INTERFACE, 'Report',
            new GLib.Variant('(s)', [JSON.stringify(report)]), null, Gio.DBusCallFlags.NO_AUTO_START, -1, null, null);
    }

    // D-Bus: com.mossle.DesktopPet.Shell.Refresh
    RefreshAsync(params, invocation) {
        this._petPresent = true;
        this._sendWindows();
        invocation.return_value(null);
    }

    // D-Bus: com.mossle.DesktopPet.Shell.SetPassesInput(window, passes)
    SetPassesInputAsync([xid, passes], invocation) {
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionUnixProcessID', new GLib.Variant('(s)', [invocation.get_sender()]), null,
            Gio.DBusCallFlags.NONE, -1, null, (bus, result) => {
                let pid;
                try {
                    [pid] = bus.call_finish(result).deepUnpack();
                } catch (error) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied', 'caller unknown');
                    return;
                }
                // Kept, and applied to the window whenever it appears: the pet asks before its window is first
                // shown, and the window is a new shell window each time it is shown again. Only a window of the
                // asking process is ever changed.
                this._wish = { id: `0x${xid.toString(16)}`, pid, passes };
                for (const actor of global.get_window_actors()) this._applyWish(actor.get_meta_window());
                invocation.return_value(null);
            });
    }

    _applyWish(window) {
        if (!this._wish || !isWishedWindow(window, this._wish)) return;
        const actor = window.get_compositor_private();
        if (!actor) return;
        setReactive(actor, !this._wish.passes);
        repickPointer();
    }
}

// The window a wish is for: an X11 window of the asking process, by its id (an X11 window's description is
// its id in hex, then its title in brackets).
function isWishedWindow(window, wish) {
    if (!window) return false;
    const description = window.get_description();
    return (description === wish.id || description.startsWith(`${wish.id} `)) && window.get_pid() === wish.pid;
}

function init() {
    return new DesktopReport();
}
