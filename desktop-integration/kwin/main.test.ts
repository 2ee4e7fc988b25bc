/**
 * The KWin desktop script run against a stand-in for KWin's scripting API (Plasma 5 and Plasma 6 names): what it
 * reports to the pet, when, and that it sends nothing but window rectangles, states and the pointer.
 */
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { runInNewContext } from 'node:vm';
import { describe, expect, it } from 'vitest';

const SCRIPT = readFileSync(join(__dirname, 'contents/code/main.js'), 'utf8');

class Signal {
  private handlers: ((...args: unknown[]) => void)[] = [];
  connect(handler: (...args: unknown[]) => void) {
    this.handlers.push(handler);
  }
  emit(...args: unknown[]) {
    for (const handler of this.handlers) handler(...args);
  }
}

interface FakeWindow {
  internalId: string;
  pid: number;
  frameGeometry: { x: number; y: number; width: number; height: number };
  fullScreen: boolean;
  minimized: boolean;
  hidden: boolean;
  deleted: boolean;
  onAllDesktops: boolean;
  desktop: number;
  desktops: unknown[];
  normalWindow: boolean;
  dialog: boolean;
  keepAbove: boolean;
  specialWindow: boolean;
  stackingOrder: number;
  frameGeometryChanged: Signal;
  fullScreenChanged: Signal;
  minimizedChanged: Signal;
  desktopChanged: Signal;
  stackingOrderChanged: Signal;
}

function kwin(plasma: 5 | 6) {
  let ids = 0;
  const desktopOne = { id: 'desktop-1' };
  const windows: FakeWindow[] = [];
  const makeWindow = (overrides: Partial<FakeWindow> = {}): FakeWindow => ({
    internalId: `{uuid-${++ids}}`,
    pid: 1000 + ids,
    frameGeometry: { x: 10 * ids, y: 20 * ids, width: 640, height: 480 },
    fullScreen: false,
    minimized: false,
    hidden: false,
    deleted: false,
    onAllDesktops: false,
    desktop: 1,
    desktops: [desktopOne],
    normalWindow: true,
    dialog: false,
    keepAbove: false,
    specialWindow: false,
    stackingOrder: ids,
    frameGeometryChanged: new Signal(),
    fullScreenChanged: new Signal(),
    minimizedChanged: new Signal(),
    desktopChanged: new Signal(),
    stackingOrderChanged: new Signal(),
    ...overrides,
  });
  const calls: unknown[][] = [];
  const timers: (() => void)[] = [];
  const signals = { added: new Signal(), removed: new Signal(), activated: new Signal(), desktop: new Signal(), cursor: new Signal() };
  const workspace: Record<string, unknown> = {
    cursorPos: { x: 300, y: 400 },
    currentDesktop: plasma === 6 ? desktopOne : 1,
    currentDesktopChanged: signals.desktop,
    cursorPosChanged: signals.cursor,
  };
  if (plasma === 6) Object.assign(workspace, { windowList: () => windows, windowAdded: signals.added, windowRemoved: signals.removed, windowActivated: signals.activated, activeWindow: null });
  else Object.assign(workspace, { clientList: () => windows, clientAdded: signals.added, clientRemoved: signals.removed, clientActivated: signals.activated, activeClient: null });
  class QTimer {
    singleShot = false;
    interval = 0;
    timeout = new Signal();
    start() {
      timers.push(() => this.timeout.emit());
    }
  }
  return {
    windows,
    makeWindow,
    workspace,
    signals,
    setActive(window: FakeWindow | null) {
      workspace[plasma === 6 ? 'activeWindow' : 'activeClient'] = window;
    },
    run() {
      runInNewContext(SCRIPT, { workspace, QTimer, callDBus: (...args: unknown[]) => calls.push(args) });
    },
    /** Runs the timers that are due (the script's coalescing timer fires at once). */
    flush() {
      for (const timer of timers.splice(0)) timer();
    },
    /** The reports sent so far, parsed; the call's other arguments are checked too. */
    reports() {
      return calls.splice(0).map((call) => {
        expect(call.slice(0, 4)).toEqual(['com.mossle.DesktopPet', '/com/mossle/DesktopPet/Desktop', 'com.mossle.DesktopPet.Desktop', 'Report']);
        expect(call).toHaveLength(5);
        return JSON.parse(call[4] as string);
      });
    },
  };
}

describe.each([5, 6] as const)('the KWin script under Plasma %i', (plasma) => {
  it('reports the shown windows front-most first, with the active one and the pointer, at its start', () => {
    const k = kwin(plasma);
    const back = k.makeWindow({ stackingOrder: 1 });
    const front = k.makeWindow({ stackingOrder: 5, fullScreen: true });
    const above = k.makeWindow({ stackingOrder: 3, keepAbove: true });
    const dialog = k.makeWindow({ stackingOrder: 2, normalWindow: false, dialog: true });
    const hidden = [
      k.makeWindow({ minimized: true }),
      k.makeWindow({ hidden: true }),
      k.makeWindow({ deleted: true }),
      k.makeWindow({ normalWindow: false }), // a panel, a menu, a tooltip
      k.makeWindow(plasma === 6 ? { desktops: [{ id: 'desktop-2' }] } : { desktop: 2 }),
    ];
    const everywhere = k.makeWindow({ stackingOrder: 0, onAllDesktops: true, desktop: -1, desktops: [] });
    k.windows.push(back, front, above, dialog, ...hidden, everywhere);
    k.setActive(front);
    k.run();
    const [report] = k.reports();
    expect(report.pointer).toEqual([300, 400]);
    expect(report.windows.map((w: { pid: number }) => w.pid)).toEqual([front.pid, above.pid, dialog.pid, back.pid, everywhere.pid]);
    expect(report.windows[0]).toEqual({ id: report.windows[0].id, pid: front.pid, x: 20, y: 40, width: 640, height: 480, normal: true, fullScreen: true, active: true });
    expect(report.windows[1]).toMatchObject({ normal: false, active: false }); // kept above the others
    expect(report.windows[2]).toMatchObject({ normal: true });
    // Nothing but the window records and the pointer.
    expect(Object.keys(report).sort()).toEqual(['pointer', 'windows']);
    for (const w of report.windows) expect(Object.keys(w).sort()).toEqual(['active', 'fullScreen', 'height', 'id', 'normal', 'pid', 'width', 'x', 'y']);
  });

  it('sends the pointer alone as it moves, and one report after a burst of window changes', () => {
    const k = kwin(plasma);
    const editor = k.makeWindow();
    k.windows.push(editor);
    k.run();
    k.flush();
    k.reports();

    k.workspace.cursorPos = { x: 1350, y: 900 };
    k.signals.cursor.emit();
    expect(k.reports()).toEqual([{ pointer: [1350, 900] }]);

    editor.frameGeometry = { x: 100, y: 200, width: 640, height: 480 };
    editor.frameGeometryChanged.emit();
    editor.stackingOrderChanged.emit();
    k.setActive(editor);
    k.signals.activated.emit(editor);
    expect(k.reports()).toEqual([]); // held until the changes are over
    k.flush();
    const reports = k.reports();
    expect(reports).toHaveLength(1);
    expect(reports[0].windows).toEqual([expect.objectContaining({ x: 100, y: 200, active: true })]);
  });

  it('follows windows that come and go, each keeping its number while it lives', () => {
    const k = kwin(plasma);
    const first = k.makeWindow();
    k.windows.push(first);
    k.run();
    k.flush();
    const [start] = k.reports();
    const firstId = start.windows[0].id;

    const second = k.makeWindow({ stackingOrder: 10 });
    k.windows.push(second);
    k.signals.added.emit(second);
    k.flush();
    const [added] = k.reports();
    expect(added.windows.map((w: { id: number }) => w.id)).toEqual([expect.any(Number), firstId]);
    expect(added.windows[0].id).not.toBe(firstId);

    // A window that follows only after it was added: its own changes are reported.
    second.minimized = true;
    second.minimizedChanged.emit();
    k.flush();
    expect(k.reports()[0].windows.map((w: { id: number }) => w.id)).toEqual([firstId]);

    k.windows.splice(k.windows.indexOf(second), 1);
    k.signals.removed.emit(second);
    k.flush();
    expect(k.reports()[0].windows.map((w: { id: number }) => w.id)).toEqual([firstId]);
  });
});
