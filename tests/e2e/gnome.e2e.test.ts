/**
 * The pet on a GNOME Shell Wayland session (headless, with XWayland) among native Wayland windows: the pet's
 * shell extension tells it every window, the pointer and full screen, and lets clicks through the pet's window
 * around the character. An extension installed while the shell runs is loaded only at the next log-in: until
 * then the pet works from the X server as before, switches the extension on for that log-in and tells the user
 * once, in its menu.
 */
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { startWaylandDesktop, type WaylandDesktop } from './support/waylandDesktop';
import { describeNativeWindowScenarios } from './support/waylandScenarios';
import { waitFor, type Xterm } from './support/x11';

const run = promisify(execFile);

describeNativeWindowScenarios('gnome', { pointer: true, clickThrough: 'passes' });

describe('gnome with the pet\'s extension installed while the shell runs', () => {
  let desktop: WaylandDesktop;
  let app: MossleApp;
  let xterm: Xterm;

  beforeAll(async () => {
    desktop = await startWaylandDesktop('gnome', { petExtension: 'while the shell runs' });
    app = await launchMossle(desktop, { env: desktop.appEnv });
    await waitFor(async () => ((await desktop.x11.windowInfo(app.petWindow)).mapState === 'IsViewable' ? true : undefined), 'the pet shown', 60_000);
  });

  afterAll(async () => {
    xterm?.close();
    await app?.stop({ removeData: true });
    await desktop?.stop();
  });

  test('the pet works from the X server, switches the extension on for the next log-in and says so once in its menu', async () => {
    // As before the extension: X11 windows are known.
    xterm = await desktop.x11.openXterm('before-log-in', 200, 300, 60, 12);
    await waitFor(
      () => app.pet.evaluate<boolean>(`window.desktopWorld.windows.some((w) => w.id === 'x11-${xterm.id}')`).then((known) => known || undefined),
      'the xterm in the pet\'s window list',
    );
    await waitFor(async () => {
      const answer = await app.panel.invoke('desktop_notes');
      return answer.ok && JSON.stringify(answer.value) === '["gnome-login"]' ? true : undefined;
    }, 'the log-in note');
    await waitFor(async () => {
      const { stdout } = await run('gsettings', ['get', 'org.gnome.shell', 'enabled-extensions'], { env: desktop.sessionEnv });
      return stdout.includes("'desktop-pet@mossle.com'") && stdout.includes("'mossle-tests@mossle.com'") ? true : undefined;
    }, 'the extension switched on for the next log-in, the others kept');

    const note = `document.querySelector('#menu .desktop-note')?.textContent ?? null`;
    const showMenu = async () => expect((await app.panel.invoke('show_panel', { page: 'menu' })).ok).toBe(true);
    await showMenu();
    const text = await waitFor(() => app.panel.evaluate<string | null>(note).then((t) => t ?? undefined), 'the note in the menu');
    expect(text).toContain('GNOME');
    const panel = await waitFor(async () => {
      const info = await desktop.x11.windowInfo(app.panelWindow);
      return info.mapState === 'IsViewable' ? info : undefined;
    }, 'the menu panel shown');
    // On screen once the panel has drawn it: the note's pale yellow in the middle of its box.
    const box = await app.panel.evaluate<{ x: number; y: number }>(`(() => {
      const r = document.querySelector('#menu .desktop-note').getBoundingClientRect();
      return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + 6) };
    })()`);
    const shot = '/tmp/mossle-wayland-gnome-login-note.png';
    await waitFor(async () => {
      await desktop.screenshot(shot);
      const { stdout } = await run('convert', [shot, '-crop', `1x1+${panel.x + box.x}+${panel.y + box.y}`, '-depth', '8', 'txt:-']);
      return /#FFF7D6/i.test(stdout) ? true : undefined;
    }, 'the note drawn on screen');
    expect((await app.panel.invoke('hide_panel')).ok).toBe(true);

    // Once: the next showing has no note.
    await showMenu();
    await waitFor(() => app.panel.evaluate<boolean>(`${note} === null`).then((gone) => gone || undefined), 'no note at the next showing');
    expect((await app.panel.invoke('hide_panel')).ok).toBe(true);
  });
});
