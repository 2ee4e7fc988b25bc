/**
 * A real X desktop for end-to-end tests: Xvfb, the openbox window manager (frames, stacking list, work
 * area), a tint2 panel (a reserved strip and a system tray) and xcompmgr (real transparency).
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { X11, waitFor, sleep } from './x11';

const here = dirname(fileURLToPath(import.meta.url));

export const SCREEN = { width: 1280, height: 800 } as const;
export const PANEL_HEIGHT = 30;

export interface VirtualDesktop {
  display: string;
  x11: X11;
  stop(): Promise<void>;
}

function freeDisplayNumber(): number {
  for (let n = 91; n < 200; n++) {
    if (!existsSync(`/tmp/.X11-unix/X${n}`) && !existsSync(`/tmp/.X${n}-lock`)) return n;
  }
  throw new Error('no free X display number');
}

export async function startVirtualDesktop(options: { compositor?: boolean } = {}): Promise<VirtualDesktop> {
  const number = freeDisplayNumber();
  const display = `:${number}`;
  const processes: ChildProcess[] = [];
  const start = (command: string, args: string[]) => {
    const child = spawn(command, args, { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
    processes.push(child);
    return child;
  };
  start('Xvfb', [display, '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`, '-nolisten', 'tcp', '+extension', 'GLX']);
  const x11 = new X11(display);
  await waitFor(async () => (existsSync(`/tmp/.X11-unix/X${number}`) ? true : undefined), 'Xvfb');
  await waitFor(async () => ((await x11.exec('xdpyinfo', [])).length > 0 ? true : undefined), 'X server answering');

  start('openbox', ['--sm-disable']);
  await waitFor(async () => ((await x11.property('root', '_NET_SUPPORTING_WM_CHECK')) ? true : undefined), 'openbox');
  start('tint2', ['-c', join(here, 'tint2rc')]);
  // The window manager publishes the reserved strip as a smaller work area.
  await waitFor(async () => {
    const area = (await x11.property('root', '_NET_WORKAREA'))?.split(',').map((v) => Number(v.trim()));
    return area && area[3] === SCREEN.height - PANEL_HEIGHT ? true : undefined;
  }, 'tint2 strut in the work area');
  if (options.compositor !== false) start('xcompmgr', []);
  await sleep(300);

  return {
    display,
    x11,
    async stop() {
      for (const child of processes.reverse()) child.kill('SIGTERM');
      await sleep(200);
    },
  };
}
