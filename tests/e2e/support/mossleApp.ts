/**
 * Starts the real application on a virtual desktop with its own data directory and remote debugging on a
 * loopback port, and connects to its two pages.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { listPages, PageSession } from './cdp';
import { watchOutput } from './failureTrail';
import { applicationOf, descendants } from './processes';
import { reportStuck } from './stuckReport';
import type { VirtualDesktop } from './virtualDesktop';

/** What the application needs of a desktop: its X server (Xvfb, or XWayland under a compositor). */
export type DesktopAccess = Pick<VirtualDesktop, 'display' | 'x11'>;
import { waitFor } from './x11';

// Tests and benchmarks run from the repository's root.
export const BINARY = resolve(process.env.MOSSLE_BINARY ?? 'build/mossle');
export const PET_TITLE = 'Mossle 0.1.1';
export const PANEL_TITLE = 'Mossle · 菜单';

export function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const port = (server.address() as { port: number }).port;
      server.close(() => resolvePort(port));
    });
    server.on('error', reject);
  });
}

export interface MossleApp {
  /** The process started: the supervisor, whose child is the application itself. */
  process: ChildProcess;
  dataDir: string;
  port: number;
  pet: PageSession;
  panel: PageSession;
  petWindow: number;
  panelWindow: number;
  output(): string;
  /** After the application was started again in the same process tree: connects to its new pages. */
  reconnect(): Promise<void>;
  /** Ends the application (SIGTERM) and waits for it; keeps the data directory unless `removeData`. */
  stop(options?: { removeData?: boolean }): Promise<number | null>;
}

export interface LaunchOptions {
  /** A data directory to reuse (a restart); a fresh temporary one otherwise. */
  dataDir?: string;
  /**
   * Extra flags for the web engine (Chromium switches), for this launch only: for instance its fake capture
   * device. They go in through the engine's flags variable, before the host's own.
   */
  engineFlags?: string[];
  /** Another program to start (an installed bin/mossle, another build a benchmark compares); build/mossle by default. */
  binary?: string;
  petTitle?: string;
  /** Adds to the application's environment (for instance QT_SCALE_FACTOR); undefined removes a variable. */
  env?: NodeJS.ProcessEnv;
}

export async function launchMossle(desktop: DesktopAccess, options: LaunchOptions = {}): Promise<MossleApp> {
  const dataDir = options.dataDir ?? mkdtempSync(join(tmpdir(), 'mossle-e2e-'));
  const port = await freePort();
  let output = '';
  const engineFlags = [process.env.QTWEBENGINE_CHROMIUM_FLAGS ?? '', ...(options.engineFlags ?? [])].join(' ').trim();
  const child = spawn(options.binary ?? BINARY, [], {
    env: {
      ...process.env,
      ...desktop.x11.extraEnv,
      DISPLAY: desktop.display,
      MOSSLE_DATA_DIR: dataDir,
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
      XDG_RUNTIME_DIR: dataDir,
      ...(engineFlags ? { QTWEBENGINE_CHROMIUM_FLAGS: engineFlags } : {}),
      ...options.env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout!.on('data', (d) => (output += d));
  child.stderr!.on('data', (d) => (output += d));
  const exited = new Promise<number | null>((resolveExit) => child.on('exit', (code) => resolveExit(code)));
  const unwatch = watchOutput(`mossle (${child.pid})`, () => output);

  let connected: Connection;
  try {
    connected = await connect(desktop, port, child.pid!, options.petTitle ?? PET_TITLE, () =>
      child.exitCode !== null ? `mossle exited early with status ${child.exitCode}: ${output}` : undefined,
    );
  } catch (error) {
    // Nothing is left running when the application could not be brought up.
    child.kill('SIGKILL');
    await exited;
    unwatch();
    throw error;
  }
  const app: MossleApp = {
    process: child,
    dataDir,
    port,
    ...connected,
    output: () => output,
    async reconnect() {
      app.pet.close();
      app.panel.close();
      Object.assign(
        app,
        await connect(desktop, port, child.pid!, options.petTitle ?? PET_TITLE, () => (child.exitCode !== null ? `mossle ended: ${output}` : undefined)),
      );
    },
    async stop({ removeData = false } = {}) {
      app.pet.close();
      app.panel.close();
      if (child.exitCode === null) child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 10_000);
      const code = await exited;
      clearTimeout(timer);
      unwatch();
      if (removeData) rmSync(dataDir, { recursive: true, force: true });
      return code;
    },
  };
  return app;
}

interface Connection {
  pet: PageSession;
  panel: PageSession;
  petWindow: number;
  panelWindow: number;
}

/** Connects to the two pages over DevTools once their host channel answers, and finds their X windows. */
async function connect(
  desktop: DesktopAccess,
  port: number,
  pid: number,
  petTitle: string,
  gone: () => string | undefined,
): Promise<Connection> {
  let pet: PageSession | undefined;
  let panel: PageSession | undefined;
  try {
    const targets = await waitFor(async () => {
      const ended = gone();
      if (ended) throw new Error(ended);
      const pages = await listPages(port);
      const pet = pages.find((p) => p.url.endsWith('/pet.html'));
      const panel = pages.find((p) => p.url.endsWith('/panel.html'));
      return pet && panel ? { pet, panel } : undefined;
    }, 'the two pages over DevTools', 30_000);
    pet = await PageSession.open(targets.pet);
    panel = await PageSession.open(targets.panel);
    for (const page of [pet, panel]) {
      await waitFor(
        () => page.evaluate<boolean>('!!window.mossleHost && window.mossleHost.invoke("panel_page").then(() => true, () => true)'),
        `host channel in ${page.target.url}`,
      );
    }
    // Another pet may run on the same desktop: the windows are those of this process tree.
    const ours = async (title: string) => {
      const tree = new Set([pid, ...descendants(pid)]);
      for (const window of await desktop.x11.findWindows(title)) {
        if (tree.has(Number(await desktop.x11.property(window, '_NET_WM_PID')))) return window;
      }
      return undefined;
    };
    pet.whenStuck = () => reportStuck(applicationOf(pid), panel);
    panel.whenStuck = () => reportStuck(applicationOf(pid), pet);
    const petWindow = await waitFor(() => ours(petTitle), 'pet X window');
    const panelWindow = await waitFor(() => ours(PANEL_TITLE), 'panel X window');
    return { pet, panel, petWindow, panelWindow };
  } catch (error) {
    pet?.close();
    panel?.close();
    throw error;
  }
}

/**
 * Stops the pet page's own traffic (its poll loop and placements) so a test can drive the host alone:
 * every command the page sends from now on waits forever. Events still reach the page.
 */
export async function silencePetPage(app: MossleApp): Promise<void> {
  await app.pet.evaluate('window.mossleHost.invoke = () => new Promise(() => {}); true');
}
