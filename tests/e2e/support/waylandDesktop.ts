/**
 * A Wayland session for end-to-end tests: KWin, GNOME Shell or sway running headless with XWayland, each under
 * its own D-Bus session bus and runtime folder, with native Wayland windows (weston-terminal), the compositor's
 * own pointer (xdotool moves only XWayland's), full screen, and the compositor's own account of every window as
 * the judge of where native windows are.
 *
 * Facts of this machine the set-up follows: Debian's kwin_wayland carries a file capability that makes it fail
 * here, a copy without it runs; gnome-shell needs a system bus as well (a private one) and starts in the
 * overview (the test extension leaves it); sway refuses to run as root (it runs as nobody, and lets root's X
 * clients in with xhost).
 */
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { chmodSync, copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { commandLine, descendants } from './processes';
import { X11, waitFor, type WindowRect } from './x11';

const run = promisify(execFile);

export type CompositorName = 'kwin' | 'gnome' | 'sway';

export const WAYLAND_SCREEN = { width: 1280, height: 800 } as const;

/** A window as the compositor itself reports it. */
export interface CompositorWindow extends WindowRect {
  pid: number;
  title: string;
  fullScreen: boolean;
  active: boolean;
}

/** The compositor's own pointer and left button. */
export interface CompositorPointer {
  move(x: number, y: number): Promise<void>;
  press(): Promise<void>;
  release(): Promise<void>;
}

export interface NativeWindow {
  pid: number;
  close(): void;
}

export interface WaylandDesktop {
  compositor: CompositorName;
  display: string;
  x11: X11;
  /** What the pet needs to find the session: its bus, the Wayland socket, sway's IPC socket, the desktop's name. */
  appEnv: NodeJS.ProcessEnv;
  /** The session's own environment (its bus and folders), for the tools a test runs in it (gsettings). */
  sessionEnv: NodeJS.ProcessEnv;
  /**
   * Undefined where the test cannot move the compositor's pointer: sway's seat commands move its cursor without
   * telling the clients under it, and a wlroots virtual pointer ended this sway 1.7.
   */
  pointer?: CompositorPointer;
  windows(): Promise<CompositorWindow[]>;
  /** The window the compositor routes pointer input to at a point, where it can tell. */
  windowAt?(x: number, y: number): Promise<{ pid: number; title: string } | null>;
  /** Opens a native Wayland terminal (full screen if asked) and waits until the compositor lists it. */
  openNative(options?: { fullScreen?: boolean }): Promise<NativeWindow>;
  /**
   * Puts a window's frame at a rectangle and waits until the compositor reports it there; a terminal keeps its
   * size a whole number of character cells, so the size may come out a little smaller. Resolves with the frame.
   */
  place(pid: number, rect: WindowRect): Promise<CompositorWindow>;
  activate(pid: number): Promise<void>;
  setFullScreen(pid: number, fullScreen: boolean): Promise<void>;
  /** What the user sees, native windows included. */
  screenshot(file: string): Promise<void>;
  stop(): Promise<void>;
}

/** Ends the processes, newest first, and waits until each has exited. */
async function stopAll(processes: ChildProcess[]): Promise<void> {
  for (const child of [...processes].reverse()) {
    if (child.exitCode !== null || child.signalCode !== null) continue;
    const exited = new Promise((done) => child.once('exit', done));
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(timer);
  }
}

/**
 * A private bus in `folder`: a session bus (the standard session configuration, whose service files start
 * dconf for GSettings), or a system bus that lets everyone in and starts no services.
 */
async function startBus(folder: string, processes: ChildProcess[], kind: 'session' | 'system', env: NodeJS.ProcessEnv): Promise<string> {
  const socket = join(folder, `${kind}_bus`);
  let args: string[];
  if (kind === 'session') {
    args = ['--session', `--address=unix:path=${socket}`];
  } else {
    const config = join(folder, 'system-bus.conf');
    writeFileSync(
      config,
      `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=${socket}</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
`,
    );
    args = [`--config-file=${config}`];
  }
  // The services it starts (dconf) take the session's folders from it.
  const bus = spawn('dbus-daemon', [...args, '--nofork', '--print-address=1'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  processes.push(bus);
  return new Promise((done, reject) => {
    let text = '';
    bus.stdout!.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done(text.trim());
    });
    bus.once('exit', (code) => reject(new Error(`dbus-daemon (${kind}) exited (${code})`)));
  });
}

/** Keeps the last words of a process for the error when a step of the set-up does not come. */
function listen(child: ChildProcess, name: string, heard: Map<string, () => string>, onLine?: (line: string) => void): void {
  let said = '';
  let partial = '';
  const take = (chunk: Buffer) => {
    said = (said + chunk).slice(-4000);
    if (!onLine) return;
    const lines = (partial + chunk).split('\n');
    partial = lines.pop()!;
    lines.forEach(onLine);
  };
  child.stdout?.on('data', take);
  child.stderr?.on('data', take);
  child.once('exit', (code, signal) => (said += `\n[${name} exited: ${signal ?? code}]`));
  heard.set(name, () => said);
}

/** The display of the XWayland server a compositor started. */
async function xwaylandOf(compositorPid: number, what: string): Promise<{ display: string; auth?: string }> {
  return waitFor(async () => {
    for (const pid of descendants(compositorPid)) {
      const args = commandLine(pid).split(' ');
      if (!args[0]?.endsWith('Xwayland')) continue;
      const display = args.find((a) => /^:\d+$/.test(a));
      const authAt = args.indexOf('-auth');
      if (display) return { display, auth: authAt >= 0 ? args[authAt + 1] : undefined };
    }
    return undefined;
  }, `XWayland of ${what}`, 90_000);
}

interface Session {
  folder: string;
  runtime: string;
  processes: ChildProcess[];
  heard: Map<string, () => string>;
  env: NodeJS.ProcessEnv;
}

async function newSession(owner?: { uid: number; gid: number }): Promise<Session> {
  const folder = mkdtempSync(join(tmpdir(), 'mossle-wayland-'));
  chmodSync(folder, 0o755);
  const runtime = join(folder, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  for (const sub of ['home', 'data', 'config', 'cache']) mkdirSync(join(folder, sub));
  if (owner) for (const sub of ['runtime', 'home', 'data', 'config', 'cache']) await run('chown', ['-R', `${owner.uid}:${owner.gid}`, join(folder, sub)]);
  const processes: ChildProcess[] = [];
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    XDG_RUNTIME_DIR: runtime,
    HOME: join(folder, 'home'),
    XDG_DATA_HOME: join(folder, 'data'),
    XDG_CONFIG_HOME: join(folder, 'config'),
    XDG_CACHE_HOME: join(folder, 'cache'),
  };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  delete env.SWAYSOCK;
  return { folder, runtime, processes, heard: new Map(), env };
}

function setUpFailed(session: Session, what: string, error: unknown): Error {
  const words = [...session.heard].map(([name, said]) => `${name} said: ${said().slice(-1500)}`).join('\n');
  return new Error(`${what} could not be set up: ${(error as Error).message}\n${words}`);
}

/** Starts a native Wayland terminal (weston-terminal: foot does not start on a headless output). */
function spawnNative(env: NodeJS.ProcessEnv, session: Session, fullScreen: boolean): ChildProcess {
  const child = spawn('weston-terminal', ['--shell=/bin/sh', ...(fullScreen ? ['--fullscreen'] : [])], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  session.processes.push(child);
  listen(child, `weston-terminal ${child.pid}`, session.heard);
  return child;
}

export interface WaylandDesktopOptions {
  /**
   * GNOME only: the pet's shell extension installed and switched on before the shell starts (as after a log-in,
   * the default), or installed only once it runs (as `make install` during a session: the shell loads it only at
   * the next log-in).
   */
  petExtension?: 'before the shell starts' | 'while the shell runs';
}

export async function startWaylandDesktop(compositor: CompositorName, options: WaylandDesktopOptions = {}): Promise<WaylandDesktop> {
  switch (compositor) {
    case 'kwin':
      return startKWin();
    case 'gnome':
      // gnome-shell 43 headless now and then crashes during its start on a busy machine: started afresh.
      for (let attempt = 1; ; attempt++) {
        try {
          return await startGnomeShell(options);
        } catch (error) {
          if (attempt === 3 || !/gnome-shell exited/.test(String(error))) throw error;
          console.warn(`[desktop] gnome-shell ended during its start and is started again: ${String(error).slice(0, 300)}`);
        }
      }
    case 'sway':
      return startSway();
  }
}

// ---------------------------------------------------------------- KWin

async function startKWin(): Promise<WaylandDesktop> {
  const session = await newSession();
  const { folder, runtime, processes, heard, env } = session;
  try {
    env.DBUS_SESSION_BUS_ADDRESS = await startBus(folder, processes, 'session', env);
    // The installed binary's file capability is refused in this sandbox; a copy carries none.
    const binary = join(folder, 'kwin_wayland');
    copyFileSync('/usr/bin/kwin_wayland', binary);
    chmodSync(binary, 0o755);
    const output = new Map<string, (line: string) => void>();
    const kwin = spawn(binary, ['--virtual', '--xwayland', '--width', String(WAYLAND_SCREEN.width), '--height', String(WAYLAND_SCREEN.height), '--socket', 'wayland-test'], {
      env: {
        ...env,
        QT_QPA_PLATFORM: 'offscreen',
        // The test's scripts print their answers; its pointer tool and screenshots need no permission.
        QT_LOGGING_RULES: 'kwin_scripting=true',
        KWIN_WAYLAND_NO_PERMISSION_CHECKS: '1',
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS: '1',
      },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    processes.push(kwin);
    listen(kwin, 'kwin_wayland', heard, (line) => {
      const m = /js: (mossle-test-\d+) (.*)$/.exec(line);
      if (m) output.get(m[1])?.(m[2]);
    });
    const waylandEnv = { ...env, WAYLAND_DISPLAY: 'wayland-test' };
    await waitFor(async () => (existsSync(join(runtime, 'wayland-test')) ? true : undefined), 'the KWin Wayland socket', 90_000);
    const xwayland = await xwaylandOf(kwin.pid!, 'KWin');
    const x11 = new X11(xwayland.display);
    await waitFor(async () => ((await x11.exec('xdpyinfo', [])).length > 0 ? true : undefined), 'XWayland answering', 90_000);

    let scripts = 0;
    /** Runs a one-off KWin script; `body` returns a JSON-able value, which comes back. */
    const script = async <T>(body: string): Promise<T> => {
      const token = `mossle-test-${++scripts}`;
      const file = join(folder, `${token}.js`);
      writeFileSync(file, `print(${JSON.stringify(token)} + " " + JSON.stringify((() => { ${body} })()));\n`);
      const answer = new Promise<string>((done) => output.set(token, done));
      const dbus = (args: string[]) => run('gdbus', ['call', '--session', '-d', 'org.kde.KWin', ...args], { env });
      const { stdout } = await dbus(['-o', '/Scripting', '-m', 'org.kde.kwin.Scripting.loadScript', file, token]);
      const id = /\((-?\d+),\)/.exec(stdout)![1];
      await dbus(['-o', `/${id}`, '-m', 'org.kde.kwin.Script.run']);
      const text = await waitFor(() => Promise.race([answer, new Promise<undefined>((r) => setTimeout(r, 200))]), `KWin script ${token}`);
      output.delete(token);
      await dbus(['-o', '/Scripting', '-m', 'org.kde.kwin.Scripting.unloadScript', token]);
      return JSON.parse(text) as T;
    };
    const windows = () =>
      script<CompositorWindow[]>(`
        const rect = (c) => c.frameGeometry;
        return workspace.clientList().sort((a, b) => b.stackingOrder - a.stackingOrder).map((c) => ({
          pid: c.pid, title: c.caption, x: rect(c).x, y: rect(c).y, width: rect(c).width, height: rect(c).height,
          fullScreen: c.fullScreen, active: c === workspace.activeClient }));`);
    const pointer = await startKWinPointer(waylandEnv, processes, heard);

    return waylandDesktop({
      compositor: 'kwin',
      session,
      x11,
      appEnv: { DBUS_SESSION_BUS_ADDRESS: env.DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY: join(runtime, 'wayland-test'), XDG_CURRENT_DESKTOP: 'KDE' },
      pointer,
      windows,
      spawnNative: (fullScreen) => spawnNative(waylandEnv, session, fullScreen),
      place: (pid, r) =>
        script(`workspace.clientList().forEach((c) => { if (c.pid === ${pid}) c.frameGeometry = { x: ${r.x}, y: ${r.y}, width: ${r.width}, height: ${r.height} }; }); return true;`),
      activate: (pid) => script(`workspace.clientList().forEach((c) => { if (c.pid === ${pid}) workspace.activeClient = c; }); return true;`),
      setFullScreen: (pid, on) => script(`workspace.clientList().forEach((c) => { if (c.pid === ${pid}) c.fullScreen = ${on}; }); return true;`),
      screenshot: async (file) => {
        const { stdout } = await run('gdbus', ['call', '--session', '-d', 'org.kde.KWin', '-o', '/Screenshot', '-m', 'org.kde.kwin.Screenshot.screenshotFullscreen', 'false'], { env });
        const made = /'([^']+)'/.exec(stdout)![1];
        copyFileSync(made, file);
        rmSync(made, { force: true });
      },
    });
  } catch (error) {
    await stopAll(processes);
    throw setUpFailed(session, 'KWin', error);
  }
}

/** KWin's fake-input interface through a small Wayland client (tests/e2e/tools/kwinPointer.c), built once. */
async function startKWinPointer(env: NodeJS.ProcessEnv, processes: ChildProcess[], heard: Map<string, () => string>): Promise<CompositorPointer> {
  const tool = await buildKWinPointerTool();
  const child = spawn(tool, [], { env, stdio: ['pipe', 'pipe', 'pipe'] });
  processes.push(child);
  listen(child, 'kwinPointer', heard);
  const answers: ((line: string) => void)[] = [];
  let partial = '';
  child.stdout!.on('data', (chunk) => {
    const lines = (partial + chunk).split('\n');
    partial = lines.pop()!;
    for (const line of lines) answers.shift()?.(line);
  });
  const say = (command: string | undefined) =>
    new Promise<void>((done, reject) => {
      answers.push((line) => (line === 'ok' || line === 'ready' ? done() : reject(new Error(`kwinPointer: ${line}`))));
      if (command) child.stdin!.write(`${command}\n`);
    });
  await say(undefined); // "ready"
  return { move: (x, y) => say(`move ${x} ${y}`), press: () => say('down'), release: () => say('up') };
}

async function buildKWinPointerTool(): Promise<string> {
  const out = resolve('build/e2e-tools');
  const tool = join(out, 'kwinPointer');
  const source = resolve('tests/e2e/tools/kwinPointer.c');
  if (existsSync(tool)) return tool;
  mkdirSync(out, { recursive: true });
  const protocol = '/usr/share/plasma-wayland-protocols/fake-input.xml';
  await run('wayland-scanner', ['client-header', protocol, join(out, 'fake-input-client-protocol.h')]);
  await run('wayland-scanner', ['private-code', protocol, join(out, 'fake-input-protocol.c')]);
  const building = `${tool}.${process.pid}`;
  await run('cc', ['-O1', '-I', out, '-o', building, source, join(out, 'fake-input-protocol.c'), '-lwayland-client']);
  await run('mv', [building, tool]);
  return tool;
}

// ---------------------------------------------------------------- GNOME Shell

const GNOME_TEST_EXTENSION = 'mossle-tests@mossle.com';
const GNOME_PET_EXTENSION = 'desktop-pet@mossle.com';

async function startGnomeShell(options: WaylandDesktopOptions): Promise<WaylandDesktop> {
  const petExtensionLater = options.petExtension === 'while the shell runs';
  const session = await newSession();
  const { folder, runtime, processes, heard, env } = session;
  try {
    env.DBUS_SESSION_BUS_ADDRESS = await startBus(folder, processes, 'session', env);
    // Without a system bus the shell crashes in its login-manager code.
    env.DBUS_SYSTEM_BUS_ADDRESS = await startBus(folder, processes, 'system', env);
    // The pet's extension as `make install` puts it, and the test driver, both switched on before the shell
    // starts (an extension added while it runs is loaded only at the next log-in).
    const extensions = join(env.XDG_DATA_HOME!, 'gnome-shell', 'extensions');
    const installPetExtension = () => cpSync(resolve('desktop-integration/gnome-shell'), join(extensions, GNOME_PET_EXTENSION), { recursive: true });
    if (!petExtensionLater) installPetExtension();
    cpSync(resolve('tests/e2e/support/gnome-test-extension'), join(extensions, GNOME_TEST_EXTENSION), { recursive: true });
    const enabled = petExtensionLater ? [GNOME_TEST_EXTENSION] : [GNOME_PET_EXTENSION, GNOME_TEST_EXTENSION];
    await run('gsettings', ['set', 'org.gnome.shell', 'enabled-extensions', `[${enabled.map((uuid) => `'${uuid}'`).join(', ')}]`], { env });
    await run('gsettings', ['set', 'org.gnome.shell', 'welcome-dialog-last-shown-version', "'999'"], { env }).catch(() => undefined);
    const shell = spawn('gnome-shell', ['--headless', '--wayland', '--virtual-monitor', `${WAYLAND_SCREEN.width}x${WAYLAND_SCREEN.height}`], {
      env,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    processes.push(shell);
    listen(shell, 'gnome-shell', heard);
    const call = async (method: string, ...args: string[]): Promise<string> => {
      const { stdout } = await run('dbus-send', ['--session', '--dest=com.mossle.Tests', '--print-reply=literal', '--type=method_call', '/com/mossle/Tests', `com.mossle.Tests.${method}`, ...args], { env });
      return stdout.trim();
    };
    const ended = new Promise<never>((_, reject) => shell.once('exit', (code, signal) => reject(new Error(`gnome-shell exited (${signal ?? code})`))));
    ended.catch(() => undefined);
    const environment = JSON.parse(
      await Promise.race([waitFor(() => call('Environment').catch(() => undefined), 'the GNOME Shell test driver', 90_000), ended]),
    ) as { DISPLAY: string; XAUTHORITY: string };
    if (petExtensionLater) installPetExtension();
    const waylandSocket = readdirSync(runtime).find((name) => /^wayland-\d+$/.test(name))!;
    const waylandEnv = { ...env, WAYLAND_DISPLAY: waylandSocket };
    const x11Env = environment.XAUTHORITY ? { XAUTHORITY: environment.XAUTHORITY } : {};
    const x11 = new X11(environment.DISPLAY, x11Env);
    await waitFor(async () => ((await x11.exec('xdpyinfo', [])).length > 0 ? true : undefined), 'XWayland answering', 90_000);
    const windows = async () => (JSON.parse(await call('Windows')) as (CompositorWindow & { x11: boolean })[]).filter((w) => w.width > 1);

    return waylandDesktop({
      compositor: 'gnome',
      session,
      x11,
      appEnv: {
        ...x11Env,
        DBUS_SESSION_BUS_ADDRESS: env.DBUS_SESSION_BUS_ADDRESS,
        WAYLAND_DISPLAY: join(runtime, waylandSocket),
        XDG_CURRENT_DESKTOP: 'GNOME',
        // Where the user's extensions and settings are.
        XDG_DATA_HOME: env.XDG_DATA_HOME,
        XDG_CONFIG_HOME: env.XDG_CONFIG_HOME,
      },
      pointer: {
        move: async (x, y) => void (await call('MovePointer', `double:${x}`, `double:${y}`)),
        press: async () => void (await call('Button', 'boolean:true')),
        release: async () => void (await call('Button', 'boolean:false')),
      },
      windows,
      windowAt: async (x, y) => JSON.parse(await call('WindowAt', `double:${x}`, `double:${y}`)),
      spawnNative: (fullScreen) => spawnNative(waylandEnv, session, fullScreen),
      place: async (pid, r) => void (await call('MoveWindow', `uint32:${pid}`, `int32:${r.x}`, `int32:${r.y}`, `int32:${r.width}`, `int32:${r.height}`)),
      activate: (pid) => call('Activate', `uint32:${pid}`),
      setFullScreen: async (pid, on) => void (await call('SetFullScreen', `uint32:${pid}`, `boolean:${on}`)),
      screenshot: async (file) => void (await call('Screenshot', `string:${file}`)),
    });
  } catch (error) {
    await stopAll(processes);
    throw setUpFailed(session, 'GNOME Shell', error);
  }
}

// ---------------------------------------------------------------- sway

// sway refuses to run as root: it runs as nobody.
const SWAY_USER = { uid: 65534, gid: 65534 };

async function startSway(): Promise<WaylandDesktop> {
  const session = await newSession(SWAY_USER);
  const { folder, runtime, processes, heard, env } = session;
  try {
    env.DBUS_SESSION_BUS_ADDRESS = await startBus(folder, processes, 'session', env);
    const config = join(folder, 'sway.config');
    // Every window floats, so a test can put it anywhere; floating windows get sway's title bar.
    writeFileSync(
      config,
      [
        `output HEADLESS-1 resolution ${WAYLAND_SCREEN.width}x${WAYLAND_SCREEN.height} position 0 0`,
        'xwayland force',
        'default_floating_border normal 2',
        'for_window [title=".*"] floating enable',
        'focus_follows_mouse no',
      ].join('\n') + '\n',
    );
    chmodSync(config, 0o644);
    const sway = spawn('setpriv', ['--reuid', String(SWAY_USER.uid), '--regid', String(SWAY_USER.gid), '--clear-groups', 'sway', '--config', config], {
      env: { ...env, WLR_BACKENDS: 'headless', WLR_RENDERER: 'pixman', WLR_LIBINPUT_NO_DEVICES: '1', WLR_HEADLESS_OUTPUTS: '1' },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    processes.push(sway);
    listen(sway, 'sway', heard);
    const socket = await waitFor(async () => {
      const found = readdirSync(runtime).find((name) => name.startsWith('sway-ipc.') && name.endsWith('.sock'));
      return found ? join(runtime, found) : undefined;
    }, 'the sway IPC socket', 90_000);
    const waylandSocket = await waitFor(async () => readdirSync(runtime).find((name) => /^wayland-\d+$/.test(name)), 'the sway Wayland socket', 90_000);
    const swaymsg = async (...args: string[]) => (await run('swaymsg', ['-s', socket, ...args], { env })).stdout;
    // XWayland is not sway's child (wlroots starts it detached): sway's own environment names its display.
    const displayFile = join(runtime, 'display');
    await swaymsg('exec', `printenv DISPLAY > ${displayFile}`);
    const xwayland = {
      display: await waitFor(async () => (existsSync(displayFile) ? readFileSync(displayFile, 'utf8').trim() || undefined : undefined), 'the display of sway\'s XWayland', 90_000),
    };
    // XWayland belongs to nobody: root's clients (the pet, xterm, xdotool) are let in.
    await waitFor(
      () =>
        run('setpriv', ['--reuid', String(SWAY_USER.uid), '--regid', String(SWAY_USER.gid), '--clear-groups', 'xhost', '+si:localuser:root'], { env: { ...env, DISPLAY: xwayland.display } }).then(
          () => true,
          () => undefined,
        ),
      'root let into XWayland',
      90_000,
    );
    const x11 = new X11(xwayland.display);
    interface Node {
      pid?: number;
      name?: string;
      rect: WindowRect;
      deco_rect: WindowRect;
      fullscreen_mode?: number;
      focused?: boolean;
      nodes?: Node[];
      floating_nodes?: Node[];
    }
    const windows = async () => {
      const found: CompositorWindow[] = [];
      const walk = (node: Node) => {
        if (node.pid !== undefined) {
          const title = node.fullscreen_mode ? 0 : node.deco_rect.height;
          found.push({
            pid: node.pid,
            title: node.name ?? '',
            x: node.rect.x,
            y: node.rect.y - title,
            width: node.rect.width,
            height: node.rect.height + title,
            fullScreen: !!node.fullscreen_mode,
            active: !!node.focused,
          });
        }
        [...(node.floating_nodes ?? []), ...(node.nodes ?? [])].forEach(walk);
      };
      walk(JSON.parse(await swaymsg('-t', 'get_tree')));
      return found;
    };
    const waylandEnv = { ...env, WAYLAND_DISPLAY: join(runtime, waylandSocket) };

    return waylandDesktop({
      compositor: 'sway',
      session,
      x11,
      appEnv: { DBUS_SESSION_BUS_ADDRESS: env.DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY: waylandEnv.WAYLAND_DISPLAY, SWAYSOCK: socket, XDG_CURRENT_DESKTOP: 'sway' },
      windows,
      spawnNative: (fullScreen) => spawnNative(waylandEnv, session, fullScreen),
      // sway places a floating window's content; its title bar sits above.
      place: async (pid, r) => {
        const title = (await windows()).find((w) => w.pid === pid);
        const bar = title ? title.height - (await contentHeight(pid)) : 0;
        await swaymsg(`[pid=${pid}] resize set ${r.width} ${r.height - bar}, move position ${r.x} ${r.y}`);
      },
      activate: async (pid) => void (await swaymsg(`[pid=${pid}] focus`)),
      setFullScreen: async (pid, on) => void (await swaymsg(`[pid=${pid}] fullscreen ${on ? 'enable' : 'disable'}`)),
      screenshot: async (file) => void (await run('grim', [file], { env: waylandEnv })),
    });

    async function contentHeight(pid: number): Promise<number> {
      let height = 0;
      const walk = (node: Node) => {
        if (node.pid === pid) height = node.rect.height;
        [...(node.floating_nodes ?? []), ...(node.nodes ?? [])].forEach(walk);
      };
      walk(JSON.parse(await swaymsg('-t', 'get_tree')));
      return height;
    }
  } catch (error) {
    await stopAll(processes);
    throw setUpFailed(session, 'sway', error);
  }
}

// ---------------------------------------------------------------- common

interface Parts {
  compositor: CompositorName;
  session: Session;
  x11: X11;
  appEnv: NodeJS.ProcessEnv;
  pointer?: CompositorPointer;
  windows(): Promise<CompositorWindow[]>;
  windowAt?(x: number, y: number): Promise<{ pid: number; title: string } | null>;
  spawnNative(fullScreen: boolean): ChildProcess;
  place(pid: number, rect: WindowRect): Promise<unknown>;
  activate(pid: number): Promise<unknown>;
  setFullScreen(pid: number, fullScreen: boolean): Promise<unknown>;
  screenshot(file: string): Promise<void>;
}

function waylandDesktop(parts: Parts): WaylandDesktop {
  const { session } = parts;
  const find = async (pid: number) => (await parts.windows()).find((w) => w.pid === pid);
  return {
    compositor: parts.compositor,
    display: parts.x11.display,
    x11: parts.x11,
    appEnv: parts.appEnv,
    sessionEnv: session.env,
    pointer: parts.pointer,
    windows: parts.windows,
    windowAt: parts.windowAt,
    async openNative({ fullScreen = false } = {}) {
      const child = parts.spawnNative(fullScreen);
      await waitFor(async () => {
        const w = await find(child.pid!);
        return w && w.fullScreen === fullScreen ? w : undefined;
      }, `a native window of ${parts.compositor}`, 60_000);
      return { pid: child.pid!, close: () => child.kill('SIGTERM') };
    },
    async place(pid, rect) {
      await parts.place(pid, rect);
      return waitFor(async () => {
        const w = await find(pid);
        const near = (got: number, wanted: number) => got <= wanted && got > wanted - 40;
        return w && w.x === rect.x && w.y === rect.y && near(w.width, rect.width) && near(w.height, rect.height) ? w : undefined;
      }, `window ${pid} at ${JSON.stringify(rect)}`);
    },
    async activate(pid) {
      const asked = await parts.activate(pid);
      await waitFor(async () => ((await find(pid))?.active ? true : undefined), `window ${pid} active`).catch(async (error: Error) => {
        const terminals = [...session.heard].filter(([name]) => name.startsWith('weston-terminal')).map(([name, said]) => `${name}: ${said()}`);
        throw new Error(`${error.message} (asked: ${JSON.stringify(asked)}; windows: ${JSON.stringify(await parts.windows())}; ${terminals.join('; ')})`);
      });
    },
    async setFullScreen(pid, fullScreen) {
      await parts.setFullScreen(pid, fullScreen);
      await waitFor(async () => ((await find(pid))?.fullScreen === fullScreen ? true : undefined), `window ${pid} full screen ${fullScreen}`);
    },
    screenshot: parts.screenshot,
    async stop() {
      await stopAll(session.processes);
      rmSync(session.folder, { recursive: true, force: true });
    },
  };
}
