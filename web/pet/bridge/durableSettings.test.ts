import { describe, expect, it } from 'vitest';
import { DurableSettings, newerCopy, REVISION_KEY } from './durableSettings';
import { SETTINGS_KEY } from './petSettings';
import { bootDesktopHarness } from './testing/desktopHarness';
import { FakeHost } from './testing/fakeHost';
import { MemoryStorage } from './testing/memoryStorage';

const record = (width: number) => ({ width, position: { x: 10, y: 20 }, topmost: true, cameraMirror: true, gravityEnabled: true });
const text = (width: number) => JSON.stringify(record(width));

describe('the copy to start from', () => {
  it.each([
    ['no copy at all', { text: null, revision: 0 }, null, null],
    ['web storage only (an older host)', { text: text(480), revision: 3 }, null, 480],
    ['the host only (web storage lost)', { text: null, revision: 0 }, { text: text(640), revision: 2 }, 640],
    ['the host newer (hard kill before web storage reached the disk)', { text: text(320), revision: 4 }, { text: text(480), revision: 5 }, 480],
    ['equal revisions: the host, which is on the disk at once', { text: text(320), revision: 5 }, { text: text(480), revision: 5 }, 480],
    ['web storage newer (the host could not write)', { text: text(800), revision: 6 }, { text: text(480), revision: 5 }, 800],
  ])('%s', (_name, page, host, width) => {
    const chosen = newerCopy(page, host);
    expect(chosen.text === null ? null : JSON.parse(chosen.text).width).toBe(width);
  });
});

describe('saving', () => {
  it('writes web storage every time and the host copy, with the next revision, only when the record changed', async () => {
    const storage = new MemoryStorage({ [SETTINGS_KEY]: text(320), [REVISION_KEY]: '7' });
    const host = new FakeHost();
    const logs: unknown[] = [];
    const { settings, store } = await DurableSettings.load(storage, host, (_p, e) => logs.push(e));
    expect(settings.width).toBe(320);
    store.save(record(320));
    store.save(record(480));
    store.save(record(480));
    store.save(record(640));
    await Promise.resolve();
    expect(storage.writesOf(SETTINGS_KEY)).toBe(4);
    expect(host.callsOf('save_settings').map((c) => c.args)).toEqual([
      { revision: 8, settings: record(480) },
      { revision: 9, settings: record(640) },
    ]);
    expect(storage.getItem(REVISION_KEY)).toBe('9');
    expect(host.settingsCopy).toEqual({ revision: 9, settings: record(640) });
    expect(logs).toEqual([]);
  });

  it('still gives the host its copy when web storage refuses the write, and logs both failures', async () => {
    const storage = new MemoryStorage();
    const host = new FakeHost();
    host.failures.save_settings = 'disk full';
    const logs: unknown[] = [];
    const { store } = await DurableSettings.load(storage, host, (_p, e) => logs.push(e));
    storage.failWrites = true;
    store.save(record(480));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(host.callsOf('save_settings')).toHaveLength(1);
    expect(logs.map((e) => (e as Error).message)).toEqual(['QuotaExceededError', 'disk full']);
  });

  it('starting from the newer host copy writes it to web storage at once, so both copies agree', async () => {
    const storage = new MemoryStorage({ [SETTINGS_KEY]: text(320), [REVISION_KEY]: '4' });
    const host = new FakeHost();
    host.settingsCopy = { revision: 5, settings: record(480) };
    const { settings } = await DurableSettings.load(storage, host, () => undefined);
    expect(settings.width).toBe(480);
    expect(JSON.parse(storage.getItem(SETTINGS_KEY)!).width).toBe(480);
    expect(storage.getItem(REVISION_KEY)).toBe('5');
  });

  it('a change lost from web storage by a hard kill comes back from the host copy at the next start', async () => {
    const first = await bootDesktopHarness({ savedSettings: text(320), savedRevision: 2 });
    first.bridge.ready();
    first.host.emit('pet-command', { type: 'size', width: 480 });
    await first.clock.advance(100);
    expect(first.host.settingsCopy?.settings).toMatchObject({ width: 480 });
    // Web storage had not reached the disk: the next start sees its old record beside the host's new copy.
    const restarted = await bootDesktopHarness({ savedSettings: text(320), savedRevision: 2, hostSettings: first.host.settingsCopy });
    expect(restarted.host.callsOf('resize_pet')[0].args).toEqual({ width: 480 });
    // Counting goes on from the newer copy.
    restarted.bridge.ready();
    restarted.host.emit('pet-command', { type: 'gravity', enabled: false });
    await restarted.clock.advance(1);
    expect(restarted.host.settingsCopy!.revision).toBeGreaterThan(first.host.settingsCopy!.revision);
  });
});
