/**
 * A real X desktop for end-to-end tests: Xvfb, the openbox window manager (frames, stacking list, work
 * area), a tint2 panel (a reserved strip and a system tray) and xcompmgr (real transparency).
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { X11, waitFor, sleep } from './x11';

// A bottom panel that reserves a strip, with a task list (to see which windows are listed) and a tray.
const TINT2_CONFIG = `
panel_items = TS
panel_size = 100% 30
panel_position = bottom center horizontal
panel_layer = top
panel_dock = 0
strut_policy = follow_size
wm_menu = 0
taskbar_mode = single_desktop
systray_padding = 2 2 4
systray_icon_size = 24
systray_sort = left2right
`;

export const SCREEN = { width: 1280, height: 800 } as const;
export const PANEL_HEIGHT = 30;

export interface VirtualDesktop {
  display: string;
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

export interface ScreenSize {
  width: number;
  height: number;
}

/** `screen` defaults to SCREEN, the size the tests' expectations are written for. */
export async function startVirtualDesktop(options: { compositor?: boolean; screen?: ScreenSize } = {}): Promise<VirtualDesktop> {
  const screen = options.screen ?? SCREEN;
  const processes: ChildProcess[] = [];
  try {
    const display = await startXvfb(processes, screen);
    const start = (command: string, args: string[]) => {
      const child = spawn(command, args, { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
      processes.push(child);
      return child;
    };
    const x11 = new X11(display);
    await waitFor(async () => ((await x11.exec('xdpyinfo', [])).length > 0 ? true : undefined), 'X server answering');

    start('openbox', ['--sm-disable']);
    await waitFor(async () => ((await x11.property('root', '_NET_SUPPORTING_WM_CHECK')) ? true : undefined), 'openbox');
    const tint2rc = join(mkdtempSync(join(tmpdir(), 'mossle-tint2-')), 'tint2rc');
    writeFileSync(tint2rc, TINT2_CONFIG);
    start('tint2', ['-c', tint2rc]);
    // The window manager publishes the reserved strip as a smaller work area.
    await waitFor(async () => {
      const area = (await x11.property('root', '_NET_WORKAREA'))?.split(',').map((v) => Number(v.trim()));
      return area && area[3] === screen.height - PANEL_HEIGHT ? true : undefined;
    }, 'tint2 strut in the work area');
    if (options.compositor !== false) start('xcompmgr', []);
    await sleep(300);

    return { display, x11, stop: () => stopAll(processes) };
  } catch (error) {
    await stopAll(processes); // nothing is left running when the desktop could not be set up
    throw error;
  }
}
