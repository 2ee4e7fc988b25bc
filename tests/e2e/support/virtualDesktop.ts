/**
 * A real X desktop for end-to-end tests: Xvfb, a window manager (openbox, or icewm: frames, stacking list,
 * work area), a tint2 panel (a reserved strip and a system tray) and xcompmgr (real transparency).
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { X11, waitFor, sleep } from './x11';

// A panel that reserves a strip (along the bottom unless asked otherwise), with a task list (to see which
// windows are listed) and a tray.
const tint2Config = (edge: PanelEdge) => `
panel_items = TS
panel_size = 100% 30
panel_position = ${edge} center horizontal
panel_layer = top
panel_dock = 0
strut_policy = follow_size
wm_menu = 0
taskbar_mode = single_desktop
systray_padding = 2 2 4
systray_icon_size = 24
systray_sort = left2right
`;

// icewm with tint2 as its panel, like openbox: its own task bar stays off.
const ICEWM_PREFERENCES = `
ShowTaskBar=0
`;

export const SCREEN = { width: 1280, height: 800 } as const;
export const PANEL_HEIGHT = 30;

export type WindowManager = 'openbox' | 'icewm';
/** Where the panel strip lies: along the bottom (the usual task bar) or along the top (a top bar only). */
export type PanelEdge = 'bottom' | 'top';
/** The window managers the desktop scenarios run under. */
export const WINDOW_MANAGERS: readonly WindowManager[] = ['openbox', 'icewm'];

export interface DesktopOptions {
  /** Default true. */
  compositor?: boolean;
  /** Default openbox. */
  windowManager?: WindowManager;
  /** Splits the screen into monitors, each "NAME:WIDTHxHEIGHT+X+Y", before anything else starts. */
  monitors?: string[];
  /** tint2's `panel_monitor`, counted from 1 (default all monitors). */
  panelMonitor?: number;
  /** Default bottom. */
  panelEdge?: PanelEdge;
  /** Default SCREEN, the size the tests' expectations are written for. */
  screen?: ScreenSize;
  /** The panel's background colour ("#rrggbb"), for looking at the tray on light and dark panels; tint2's own otherwise. */
  panelColour?: string;
}

export interface VirtualDesktop {
  display: string;
  windowManager: WindowManager;
  x11: X11;
  stop(): Promise<void>;
}

/** Ends the processes, newest first, and waits until each has exited. */
async function stopAll(processes: ChildProcess[]): Promise<void> {
  for (const child of [...processes].reverse()) {
    if (child.exitCode !== null || child.signalCode !== null) continue;
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(timer);
  }
}

/** Starts Xvfb on a display number it picks itself (no race with other servers starting or ending). */
async function startXvfb(processes: ChildProcess[], screen: ScreenSize): Promise<string> {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${screen.width}x${screen.height}x24`, '-nolisten', 'tcp', '+extension', 'GLX'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  processes.push(xvfb);
  const number = await new Promise<string>((resolve, reject) => {
    let text = '';
    xvfb.stdio[3]!.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb exited (${code}) before naming its display`)));
  });
  return `:${number}`;
}

/** Defines the monitors for as long as the desktop runs (the server forgets them when their client leaves). */
async function holdMonitors(display: string, monitors: string[], processes: ChildProcess[]): Promise<void> {
  const holder = spawn('python3', [resolve('tests/e2e/tools/holdMonitors.py'), ...monitors], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  processes.push(holder);
  let said = '';
  holder.stderr!.on('data', (chunk) => (said += chunk));
  await new Promise<void>((resolveReady, reject) => {
    holder.stdout!.on('data', (chunk) => String(chunk).includes('ready') && resolveReady());
    holder.once('exit', (code) => reject(new Error(`the monitors could not be defined (${code}): ${said}`)));
  });
}

export interface ScreenSize {
  width: number;
  height: number;
}

export async function startVirtualDesktop(options: DesktopOptions = {}): Promise<VirtualDesktop> {
  const screen = options.screen ?? SCREEN;
  const processes: ChildProcess[] = [];
  const windowManager = options.windowManager ?? 'openbox';
  try {
    const display = await startXvfb(processes, screen);
    const config = mkdtempSync(join(tmpdir(), 'mossle-desktop-'));
    const start = (command: string, args: string[], env: NodeJS.ProcessEnv = {}) => {
      const child = spawn(command, args, { env: { ...process.env, ...env, DISPLAY: display }, stdio: ['ignore', 'ignore', 'pipe'] });
      // The last words of each process, for the error when a step of the set-up does not come.
      let said = '';
      child.stderr!.on('data', (chunk) => (said = (said + chunk).slice(-2000)));
      child.once('exit', (code, signal) => (said += `\n[${command} exited: ${signal ?? code}]`));
      processes.push(child);
      heard.set(command, () => said);
      return child;
    };
    const heard = new Map<string, () => string>();
    // Set-up steps get a generous limit: on a loaded machine a window manager can take many seconds to start.
    const awaitStep = <T>(probe: () => Promise<T | undefined>, what: string, command: string) =>
      waitFor(probe, what, 90_000).catch((error: Error) => {
        const log = join(config, command, `${command}.log`);
        const logged = existsSync(log) ? `; its log: ${readFileSync(log, 'utf8').slice(-2000)}` : '';
        throw new Error(`${error.message}; ${command} said: ${heard.get(command)?.() ?? ''}${logged}`);
      });
    const x11 = new X11(display);
    await waitFor(async () => ((await x11.exec('xdpyinfo', [])).length > 0 ? true : undefined), 'X server answering', 90_000);
    if (options.monitors) await holdMonitors(display, options.monitors, processes);

    const startWindowManager = () =>
      windowManager === 'icewm'
        ? start('icewm', [], { ICEWM_PRIVCFG: config })
        : // openbox writes its messages to a log under the cache folder: one of our own, read on failure.
          start('openbox', ['--sm-disable'], { XDG_CACHE_HOME: config });
    if (windowManager === 'icewm') writeFileSync(join(config, 'preferences'), ICEWM_PREFERENCES);
    // A window manager that ends during its start on a loaded machine is started again, twice at most.
    let manager = startWindowManager();
    let starts = 1;
    await awaitStep(
      async () => {
        if (manager.exitCode !== null && starts < 3) {
          const log = join(config, 'openbox', 'openbox.log');
          console.warn(`[desktop] ${windowManager} ended during its start (${manager.exitCode}) and is started again; ${existsSync(log) ? readFileSync(log, 'utf8') : ''}`);
          manager = startWindowManager();
          starts += 1;
        }
        return (await x11.property('root', '_NET_SUPPORTING_WM_CHECK')) ? true : undefined;
      },
      windowManager,
      windowManager,
    );
    const tint2rc = join(config, 'tint2rc');
    const background = options.panelColour
      ? `rounded = 0\nborder_width = 0\nbackground_color = ${options.panelColour} 100\nborder_color = ${options.panelColour} 0\npanel_background_id = 1\n`
      : '';
    writeFileSync(tint2rc, background + tint2Config(options.panelEdge ?? 'bottom') + (options.panelMonitor !== undefined ? `panel_monitor = ${options.panelMonitor}\n` : ''));
    start('tint2', ['-c', tint2rc]);
    // The window manager publishes the reserved strip as a smaller work area.
    await awaitStep(async () => {
      const area = (await x11.property('root', '_NET_WORKAREA'))?.split(',').map((v) => Number(v.trim()));
      return area && area[3] === screen.height - PANEL_HEIGHT ? true : undefined;
    }, 'tint2 strut in the work area', 'tint2');
    if (options.compositor !== false) start('xcompmgr', []);
    await sleep(300);

    return { display, windowManager, x11, stop: () => stopAll(processes) };
  } catch (error) {
    await stopAll(processes); // nothing is left running when the desktop could not be set up
    throw error;
  }
}
