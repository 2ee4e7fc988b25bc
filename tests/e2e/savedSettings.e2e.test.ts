/**
 * The saved settings against copies that cannot be trusted: a revision from the future (a hostile page's
 * `save_settings`) and copies that cannot be read at all. Each scenario restarts the application on the same data
 * directory, as a user would.
 */
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { openTrayMenu } from './support/trayMenu';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;

beforeAll(async () => {
  desktop = await startVirtualDesktop();
  app = await launchMossle(desktop);
  probe = new PetProbe(desktop, app);
  await probe.shown();
});

afterAll(async () => {
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

const hostFile = () => join(app.dataDir, 'pet-settings.json');
/** The host's durable copy as the page left it, or undefined while there is none. */
const hostCopy = () => (existsSync(hostFile()) ? (JSON.parse(readFileSync(hostFile(), 'utf8')) as { revision: number; settings: Record<string, unknown> }) : undefined);
const command = async (payload: Record<string, unknown>) => expect(await app.panel.invoke('pet_command', { command: payload })).toMatchObject({ ok: true });

/** Quits as the user does and starts again on the same data directory; resolves once the pet is shown. */
async function restart(): Promise<void> {
  app.panel.invoke('quit').catch(() => undefined);
  await new Promise((resolve) => (app.process.exitCode !== null ? resolve(null) : app.process.once('exit', resolve)));
  app = await launchMossle(desktop, { dataDir: app.dataDir });
  probe = new PetProbe(desktop, app);
  await probe.shown();
}

describe('a settings revision from the future', () => {
  test('locks out no later change: size, gravity and place chosen after it are there after the next restart', async () => {
    await probe.settled();
    const record = await waitFor(
      () => app.pet.evaluate<string | null>(`localStorage.getItem('pet-settings-v1')`).then((text) => (text ? JSON.parse(text) : undefined)),
      'a saved record',
    );
    // A page saves its record with the highest revision there is.
    expect(await app.panel.invoke('save_settings', { revision: 2 ** 53 - 1, settings: record })).toMatchObject({ ok: true });
    await restart();
    await probe.settled();

    await command({ type: 'size', width: 640 });
    await command({ type: 'reset' }); // a new place
    const placed = await probe.settled('the pet standing at its new place');
    await command({ type: 'gravity', enabled: false });
    const saved = await waitFor(async () => {
      const settings = hostCopy()?.settings as { width: number; gravityEnabled: boolean; position: { x: number; y: number } } | undefined;
      return settings && settings.width === 640 && settings.gravityEnabled === false && settings.position.x === placed.x ? settings : undefined;
    }, 'the changes in the host\'s copy');
    expect(app.output()).not.toContain('save_settings');

    await restart();
    // 640 is kept as the size chosen; its window (782 high) is taller than the 770-pixel work area, so it is drawn at 480.
    expect((await probe.window()).width).toBe(480);
    expect(await app.pet.evaluate(`JSON.parse(localStorage.getItem('pet-settings-v1')).width`)).toBe(640);
    const controller = await app.pet.evaluate<{ gravityEnabled: boolean; x: number }>(`({ gravityEnabled: window.desktopWorld.gravityEnabled, x: window.desktopWorld.x })`);
    expect(controller).toEqual({ gravityEnabled: false, x: saved.position.x });
  });
});

describe('settings that cannot be read', () => {
  test('with both copies unreadable the pet starts with its defaults, says so once, and keeps the unreadable file aside', async () => {
    // Settings the defaults differ from, in both copies.
    await command({ type: 'size', width: 480 });
    await command({ type: 'gravity', enabled: false });
    await waitFor(async () => (hostCopy()?.settings.width === 480 && hostCopy()?.settings.gravityEnabled === false ? true : undefined), 'the changes saved');
    // Both copies damaged: the page's own record garbled (and kept so: its later saves of the record go nowhere),
    // the host's file cut short.
    const garbled = '{"width":480,"posi';
    await app.pet.evaluate(`(() => {
      localStorage.setItem('pet-settings-v1', ${JSON.stringify(garbled)});
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) { if (key !== 'pet-settings-v1') setItem.call(this, key, value); };
      return true;
    })()`);
    const cutShort = readFileSync(hostFile(), 'utf8').slice(0, 30);
    writeFileSync(hostFile(), cutShort);
    await restart();

    expect((await probe.window()).width).toBe(320);
    expect(await app.pet.evaluate('window.desktopWorld.gravityEnabled')).toBe(true);
    const aside = `${hostFile()}.unreadable`;
    const lines = app.output().split('\n').filter((line) => line.includes('the saved settings could not be read'));
    expect(lines).toEqual([`Mossle: the saved settings could not be read; the pet starts with its defaults (the unreadable file is kept as ${aside})`]);
    expect(readFileSync(aside, 'utf8')).toBe(cutShort);
    expect(await app.pet.evaluate(`localStorage.getItem('pet-settings-v1-unreadable')`)).toBe(garbled);
    // The note at the top of the tray menu.
    await openTrayMenu(desktop.x11);
    await desktop.x11.screenshot('/tmp/mossle-settings-unreadable-tray.png');
    await desktop.x11.key('Escape');

    // Saving goes on into a new file; the unreadable one stays as it was.
    await command({ type: 'size', width: 640 });
    await waitFor(async () => (hostCopy()?.settings.width === 640 ? true : undefined), 'a new copy saved');
    expect(readFileSync(aside, 'utf8')).toBe(cutShort);
  });
});
