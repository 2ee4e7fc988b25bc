/**
 * The X server as the judge: window geometry and properties from xwininfo/xprop, real input from xdotool,
 * other applications as xterm windows.
 */
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { noteIfSlow, noteStep } from './failureTrail';

const run = promisify(execFile);
const POINTER_WINDOW_TOOL = resolve('tests/e2e/tools/pointerWindow.py');
const WINDOW_SHAPE_TOOL = resolve('tests/e2e/tools/windowShape.py');

/** A window's shape regions: rectangles [x, y, width, height] from its corner; an unshaped window is one rectangle. */
export interface WindowShapes {
  bounding: [number, number, number, number][];
  input: [number, number, number, number][];
}

export interface WindowRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export class X11 {
  /** `extraEnv`: what else a client of this server needs (XWayland under mutter wants its XAUTHORITY). */
  constructor(
    readonly display: string,
    readonly extraEnv: NodeJS.ProcessEnv = {},
  ) {}

  get env(): NodeJS.ProcessEnv {
    return { ...process.env, ...this.extraEnv, DISPLAY: this.display };
  }

  async exec(command: string, args: string[]): Promise<string> {
    const startedAt = Date.now();
    try {
      const { stdout } = await run(command, args, { env: this.env, timeout: 20_000 });
      return stdout;
    } finally {
      noteIfSlow(`${command} ${args.join(' ')}`, startedAt);
    }
  }

  /** Window ids (decimal) whose name matches exactly, optionally only visible ones. */
  async findWindows(name: string, onlyVisible = false): Promise<number[]> {
    const args = ['search', ...(onlyVisible ? ['--onlyvisible'] : []), '--name', `^${escapeRegex(name)}$`];
    try {
      return (await this.exec('xdotool', args)).trim().split('\n').filter(Boolean).map(Number);
    } catch {
      return [];
    }
  }

  /** Every window of the tree (reparented ones included, such as tray icons) with its absolute rectangle. */
  async windowTree(): Promise<(WindowRect & { id: number; name: string })[]> {
    const text = await this.exec('xwininfo', ['-root', '-tree']);
    const windows: (WindowRect & { id: number; name: string })[] = [];
    const line = /^\s*(0x[0-9a-f]+) (?:"([^"]*)"|\(has no name\)).*?\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$/;
    for (const row of text.split('\n')) {
      const m = line.exec(row);
      if (m) windows.push({ id: parseInt(m[1], 16), name: m[2] ?? '', width: +m[3], height: +m[4], x: +m[5], y: +m[6] });
    }
    return windows;
  }

  /** The root window's children from the bottom of the stacking order to its top. */
  async stackingOrder(): Promise<number[]> {
    const text = await this.exec('xwininfo', ['-root', '-children']);
    // xwininfo lists the children top-most first.
    return [...text.matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((m) => parseInt(m[1], 16)).reverse();
  }

  /** The root window's child that holds a window: its window manager frame, or the window itself. */
  async topLevel(id: number): Promise<number> {
    for (let current = id; ; ) {
      const text = await this.exec('xwininfo', ['-id', String(current), '-tree']);
      const root = parseInt(/Root window id: (0x[0-9a-f]+)/.exec(text)![1], 16);
      const parent = parseInt(/Parent window id: (0x[0-9a-f]+)/.exec(text)![1], 16);
      if (parent === root || parent === 0) return current;
      current = parent;
    }
  }

  /** Whether window `a` (or its frame) is stacked above window `b` (or its frame). */
  async isAbove(a: number, b: number): Promise<boolean> {
    const [order, topA, topB] = await Promise.all([this.stackingOrder(), this.topLevel(a), this.topLevel(b)]);
    return order.indexOf(topA) > order.indexOf(topB);
  }

  /** Whether the window sets the override-redirect attribute (no window manager manages or frames it). */
  async overrideRedirect(id: number): Promise<boolean> {
    return /Override Redirect State:\s+yes/.test(await this.exec('xwininfo', ['-id', String(id)]));
  }

  /** Raises a window as the window manager does when the user clicks it. */
  async raise(id: number): Promise<void> {
    await this.exec('xdotool', ['windowraise', String(id)]);
  }

  /** The client area's absolute rectangle and map state. */
  async windowInfo(id: number): Promise<WindowRect & { mapState: string }> {
    const text = await this.exec('xwininfo', ['-id', String(id)]);
    const number = (label: string) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(text)![1]);
    return {
      x: number('Absolute upper-left X'),
      y: number('Absolute upper-left Y'),
      width: number('Width'),
      height: number('Height'),
      mapState: /Map State:\s+(\w+)/.exec(text)![1],
    };
  }

  /** The rectangle including the window manager's frame. */
  async frameRect(id: number): Promise<WindowRect> {
    const client = await this.windowInfo(id);
    const extents = await this.property(id, '_NET_FRAME_EXTENTS');
    const [left, right, top, bottom] = extents ? extents.split(',').map((v) => Number(v.trim())) : [0, 0, 0, 0];
    return { x: client.x - left, y: client.y - top, width: client.width + left + right, height: client.height + top + bottom };
  }

  /** The value part of one xprop property, or undefined when it is not set. */
  async property(id: number | 'root', name: string): Promise<string | undefined> {
    const args = id === 'root' ? ['-root', name] : ['-id', String(id), name];
    const text = (await this.exec('xprop', args)).trim();
    const match = /^[^=:]+(?:\([^)]*\))?\s*[=:]\s*(.*)$/s.exec(text);
    if (!match || /not found|no such atom/.test(text)) return undefined;
    return match[1];
  }

  async mouseMove(x: number, y: number): Promise<void> {
    await this.exec('xdotool', ['mousemove', String(x), String(y)]);
  }

  async mouseDown(): Promise<void> {
    noteStep('mouse down');
    await this.exec('xdotool', ['mousedown', '1']);
  }

  async mouseUp(): Promise<void> {
    noteStep('mouse up');
    await this.exec('xdotool', ['mouseup', '1']);
  }

  async click(x: number, y: number, button = 1): Promise<void> {
    await this.mouseMove(x, y);
    await this.exec('xdotool', ['click', String(button)]);
  }

  async key(...keys: string[]): Promise<void> {
    await this.exec('xdotool', ['key', ...keys]);
  }

  async activeWindow(): Promise<number | undefined> {
    try {
      return Number((await this.exec('xdotool', ['getactivewindow'])).trim());
    } catch {
      return undefined;
    }
  }

  /**
   * Whether the X server finds `window` (or the frame holding it) under the pointer. It considers input shapes,
   * so a window that lets clicks through is not found there.
   */
  async pointerOver(window: number): Promise<boolean> {
    const [under, holder] = (await this.exec('python3', [POINTER_WINDOW_TOOL, String(window)])).trim().split(' ').map(Number);
    return under !== 0 && under === holder;
  }

  /** The window's bounding (drawn) and input regions as the X server has them. */
  async shapes(window: number): Promise<WindowShapes> {
    return JSON.parse(await this.exec('python3', [WINDOW_SHAPE_TOOL, String(window)])) as WindowShapes;
  }

  async moveWindow(id: number, x: number, y: number): Promise<void> {
    await this.exec('xdotool', ['windowmove', '--sync', String(id), String(x), String(y)]);
  }

  /** Asks the window manager to close a window, as the user's close button would. */
  async requestClose(id: number): Promise<void> {
    await this.exec('wmctrl', ['-i', '-c', `0x${id.toString(16)}`]);
  }

  async screenshot(file: string): Promise<void> {
    await this.exec('import', ['-window', 'root', file]);
  }

  /** The screen's pixels in a rectangle, 3 bytes (RGB) each, row by row. */
  async pixels(rect: WindowRect): Promise<Buffer> {
    const file = join(tmpdir(), `mossle-pixels-${process.pid}-${Date.now()}.rgb`);
    try {
      await this.exec('import', ['-window', 'root', '-crop', `${rect.width}x${rect.height}+${rect.x}+${rect.y}`, '-depth', '8', `rgb:${file}`]);
      return readFileSync(file);
    } finally {
      rmSync(file, { force: true });
    }
  }

  /** Opens an xterm at (x, y) with the given size in characters; resolves with its X window. */
  async openXterm(title: string, x: number, y: number, columns = 60, rows = 15, colours: { background?: string; foreground?: string } = {}): Promise<Xterm> {
    const colourArgs = [...(colours.background ? ['-bg', colours.background] : []), ...(colours.foreground ? ['-fg', colours.foreground] : [])];
    const child = spawn('xterm', ['-T', title, ...colourArgs, '-geometry', `${columns}x${rows}+${x}+${y}`, '-e', 'sleep', '100000'], {
      env: this.env,
      stdio: 'ignore',
    });
    const id = await waitFor(async () => (await this.findWindows(title, true))[0], `xterm "${title}"`);
    return new Xterm(this, child, id);
  }
}

export class Xterm {
  constructor(private readonly x11: X11, readonly process: ChildProcess, readonly id: number) {}

  frame(): Promise<WindowRect> {
    return this.x11.frameRect(this.id);
  }

  /** Moves the frame's top-left corner to (x, y). */
  async moveTo(x: number, y: number): Promise<void> {
    const extents = (await this.x11.property(this.id, '_NET_FRAME_EXTENTS')) ?? '0, 0, 0, 0';
    const [left, , top] = extents.split(',').map((v) => Number(v.trim()));
    await this.x11.moveWindow(this.id, x, y);
    await waitFor(async () => {
      const f = await this.frame();
      return f.x === x && f.y === y ? true : undefined;
    }, `xterm at ${x},${y} (frame ${left},${top})`);
  }

  close(): void {
    this.process.kill('SIGTERM');
  }
}

function escapeRegex(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Polls until `probe` gives a value other than undefined; throws after `timeoutMs`. */
export async function waitFor<T>(probe: () => Promise<T | undefined>, what: string, timeoutMs = 20_000): Promise<T> {
  const startedAt = Date.now();
  const deadline = startedAt + timeoutMs;
  let lastError: unknown;
  noteStep(`waiting for ${what}`);
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined) {
        noteIfSlow(`waiting for ${what}`, startedAt);
        return value;
      }
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError}` : ''}`);
    await sleep(100);
  }
}

export function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
