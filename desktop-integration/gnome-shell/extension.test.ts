/**
 * The GNOME Shell extension run against a stand-in for the shell (its global object and the gi modules it uses):
 * what it reports to the pet and when, and that it lets input pass only through the asking process's own window,
 * again after that window is shown anew and for actors that come later.
 */
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { runInNewContext } from 'node:vm';
import { describe, expect, it } from 'vitest';

const SOURCE = readFileSync(join(__dirname, 'extension.js'), 'utf8');

class Signals {
  private handlers = new Map<number, [string, (...args: unknown[]) => void]>();
  private next = 1;
  connect(signal: string, handler: (...args: unknown[]) => void) {
    this.handlers.set(this.next, [signal, handler]);
    return this.next++;
  }
  disconnect(id: number) {
    this.handlers.delete(id);
  }
  emit(signal: string, ...args: unknown[]) {
    for (const [name, handler] of [...this.handlers.values()]) if (name === signal) handler(this, ...args);
  }
  get connected() {
    return this.handlers.size;
  }
}

/** A Clutter actor of GNOME 43: its container signal is "actor-added" (GJS throws for a signal it lacks). */
class Actor extends Signals {
  reactive = true;
  override connect(signal: string, handler: (...args: unknown[]) => void) {
    if (signal === 'child-added') throw new Error(`No signal '${signal}' on object 'MetaWindowActorX11'`);
    return super.connect(signal, handler);
  }
  children: Actor[] = [];
  get_children() {
    return this.children;
  }
  add(child: Actor) {
    this.children.push(child);
    this.emit('actor-added', child);
  }
}

const WindowType = { NORMAL: 0, DIALOG: 3, MODAL_DIALOG: 4, DOCK: 1, OVERRIDE_OTHER: 12 };

let sequence = 0;
class Window extends Signals {
  id = ++sequence;
  minimized = false;
  above = false;
  fullscreen = false;
  type = WindowType.NORMAL;
  workspace = 'one';
  actor = new Actor();
  constructor(
    public pid: number,
    public frame: { x: number; y: number; width: number; height: number },
    public description = `W${sequence}`,
  ) {
    super();
    (this.actor as unknown as { get_meta_window: () => Window }).get_meta_window = () => this;
  }
  get_stable_sequence() { return this.id; }
  get_pid() { return this.pid; }
  get_frame_rect() { return this.frame; }
  is_fullscreen() { return this.fullscreen; }
  is_above() { return this.above; }
  get_window_type() { return this.type; }
  showing_on_its_workspace() { return !this.minimized; }
  is_on_all_workspaces() { return false; }
  located_on_workspace(workspace: string) { return workspace === this.workspace; }
  get_description() { return this.description; }
  get_compositor_private() { return this.actor; }
}

function shell() {
  const windows: Window[] = [];
  const calls: { name: string; method: string; args: unknown }[] = [];
  const idles: (() => boolean)[] = [];
  const watches: { appeared: () => void; vanished: () => void }[] = [];
  const exported: { object?: Record<string, unknown> } = {};
  const callerPids = new Map<string, number>();
  const display = Object.assign(new Signals(), {
    focus_window: null as Window | null,
    sort_windows_by_stacking: (list: Window[]) => [...list].sort((a, b) => windows.indexOf(a) - windows.indexOf(b)),
  });
  const workspaceManager = Object.assign(new Signals(), { get_active_workspace: () => 'one' });
  const cursor = new Signals();
  let pointer = [300, 400];
  const repicks: unknown[] = [];
  class Variant {
    constructor(public signature: string, public value: unknown[]) {}
  }
  const session = {
    call(name: string, _path: string, _iface: string, method: string, args: Variant, _type: unknown, _flags: unknown, _timeout: number, _cancel: unknown, done: ((bus: unknown, result: unknown) => void) | null) {
      calls.push({ name, method, args: args.value });
      if (method === 'GetConnectionUnixProcessID' && done) {
        const pid = callerPids.get(args.value[0] as string);
        done({ call_finish: () => { if (pid === undefined) throw new Error('no such name'); return { deepUnpack: () => [pid] }; } }, null);
      }
    },
  };
  const gi = {
    Gio: {
      DBus: { session },
      BusType: { SESSION: 2 },
      BusNameWatcherFlags: { NONE: 0 },
      DBusCallFlags: { NONE: 0, NO_AUTO_START: 1 },
      DBusExportedObject: {
        wrapJSObject: (_xml: string, object: Record<string, unknown>) => {
          exported.object = object;
          return { export: () => undefined, unexport: () => (exported.object = undefined) };
        },
      },
      bus_watch_name: (_type: unknown, _name: string, _flags: unknown, appeared: () => void, vanished: () => void) => watches.push({ appeared, vanished }),
      bus_unwatch_name: () => watches.splice(0),
    },
    GLib: {
      Variant,
      PRIORITY_DEFAULT: 0,
      SOURCE_REMOVE: false,
      idle_add: (_priority: number, callback: () => boolean) => idles.push(callback),
      source_remove: () => undefined,
    },
    Meta: { WindowType, CursorTracker: { get_for_display: () => cursor } },
    Clutter: { get_default_backend: () => ({ get_default_seat: () => ({ get_pointer: () => 'the pointer' }) }) },
  };
  const global = {
    display,
    workspace_manager: workspaceManager,
    stage: { repick_device: (device: unknown) => repicks.push(device) },
    get_window_actors: () => windows.map((w) => w.actor),
    get_pointer: () => [...pointer, 0],
  };
  const extension = runInNewContext(`${SOURCE}\n;init()`, { imports: { gi }, global }) as { enable(): void; disable(): void };
  return {
    windows, display, cursor, workspaceManager, calls, watches, repicks, callerPids,
    extension,
    setPointer: (x: number, y: number) => (pointer = [x, y]),
    /** The shell's own D-Bus object of the extension. */
    own: () => exported.object as Record<string, (...args: unknown[]) => void>,
    runIdles: () => { for (const idle of idles.splice(0)) idle(); },
    reports: () => calls.splice(0).filter((c) => c.method === 'Report').map((c) => { expect(c.name).toBe('com.mossle.DesktopPet'); return JSON.parse((c.args as string[])[0]); }),
    invocation: (sender: string) => {
      const answer: { value?: unknown; error?: string } = {};
      return { answer, get_sender: () => sender, return_value: (v: unknown) => (answer.value = v ?? 'ok'), return_dbus_error: (_name: string, text: string) => (answer.error = text) };
    },
  };
}

describe('the GNOME Shell extension', () => {
  it('reports nothing until the pet is on the bus, then the shown windows front-most first with the pointer', () => {
    const s = shell();
    const back = new Window(11, { x: 0, y: 30, width: 800, height: 600 });
    const panel = Object.assign(new Window(12, { x: 0, y: 0, width: 1920, height: 30 }), { type: WindowType.DOCK });
    const above = Object.assign(new Window(13, { x: 5, y: 5, width: 300, height: 200 }), { above: true });
    const minimized = Object.assign(new Window(14, { x: 1, y: 1, width: 300, height: 200 }), { minimized: true });
    const elsewhere = Object.assign(new Window(15, { x: 2, y: 2, width: 300, height: 200 }), { workspace: 'two' });
    const front = Object.assign(new Window(16, { x: 900, y: 500, width: 697, height: 395 }), { fullscreen: true });
    s.windows.push(back, panel, above, minimized, elsewhere, front);
    s.display.focus_window = front;
    s.extension.enable();
    s.runIdles();
    expect(s.reports()).toEqual([]);

    s.watches[0].appeared();
    const [report] = s.reports();
    expect(report.pointer).toEqual([300, 400]);
    expect(report.windows.map((w: { pid: number }) => w.pid)).toEqual([16, 13, 12, 11]);
    expect(report.windows[0]).toEqual({ id: front.id, pid: 16, x: 900, y: 500, width: 697, height: 395, normal: true, fullScreen: true, active: true });
    expect(report.windows.map((w: { normal: boolean }) => w.normal)).toEqual([true, false, false, true]);
    expect(Object.keys(report).sort()).toEqual(['pointer', 'windows']);

    s.setPointer(1350, 900);
    s.cursor.emit('position-invalidated');
    expect(s.reports()).toEqual([{ pointer: [1350, 900] }]);

    // A burst of changes: one report once the shell is idle.
    back.frame = { x: 40, y: 30, width: 800, height: 600 };
    back.emit('position-changed');
    back.emit('size-changed');
    s.display.emit('restacked');
    expect(s.reports()).toEqual([]);
    s.runIdles();
    const [moved] = s.reports();
    expect(moved.windows.at(-1)).toMatchObject({ pid: 11, x: 40 });

    s.watches[0].vanished();
    s.cursor.emit('position-invalidated');
    expect(s.reports()).toEqual([]);
  });

  it('lets input pass only through the asking process\'s own window, and keeps doing so for a window shown anew', () => {
    const s = shell();
    const pet = new Window(4242, { x: 920, y: 409, width: 320, height: 391 }, '0xa00018');
    const surface = new Actor();
    pet.actor.children.push(surface);
    const other = new Window(77, { x: 0, y: 0, width: 800, height: 600 }, '0xb00001');
    s.windows.push(pet, other);
    s.callerPids.set(':1.14', 4242).set(':1.99', 77);
    s.extension.enable();

    const cases = [
      { name: 'the pet asking for its window', sender: ':1.14', xid: 0xa00018, passes: true, error: undefined, petReactive: false },
      { name: 'the pet taking input again', sender: ':1.14', xid: 0xa00018, passes: false, error: undefined, petReactive: true },
      // Another process naming the pet's window: its pid is not the window's.
      { name: 'another process', sender: ':1.99', xid: 0xa00018, passes: true, error: undefined, petReactive: true },
      { name: 'a caller the bus does not know', sender: ':1.50', xid: 0xa00018, passes: true, error: 'caller unknown', petReactive: true },
    ];
    for (const c of cases) {
      const invocation = s.invocation(c.sender);
      s.own().SetPassesInputAsync([c.xid, c.passes], invocation);
      expect(invocation.answer.error, c.name).toBe(c.error);
      expect([pet.actor.reactive, surface.reactive], c.name).toEqual([c.petReactive, c.petReactive]);
      expect(other.actor.reactive, c.name).toBe(true);
    }

    // The pet passes input, then its window is shown anew (a new shell window) and a surface actor comes later.
    s.own().SetPassesInputAsync([0xa00018, true], s.invocation(':1.14'));
    const shownAgain = new Window(4242, { x: 920, y: 409, width: 320, height: 391 }, '0xa00018 (Mossle 0.1.1)');
    s.windows.push(shownAgain);
    s.display.emit('window-created', shownAgain);
    s.runIdles();
    expect(shownAgain.actor.reactive).toBe(false);
    const lateSurface = new Actor();
    shownAgain.actor.add(lateSurface);
    expect(lateSurface.reactive).toBe(false);
    expect(s.repicks.length).toBeGreaterThan(0);
  });

  it('disconnects everything it connected when disabled', () => {
    const s = shell();
    const w = new Window(1, { x: 0, y: 0, width: 400, height: 300 });
    s.windows.push(w);
    s.extension.enable();
    expect(s.display.connected + s.cursor.connected + w.connected).toBeGreaterThan(0);
    s.extension.disable();
    expect([s.display.connected, s.cursor.connected, s.workspaceManager.connected, w.connected]).toEqual([0, 0, 0, 0]);
  });
});
