import { describe, expect, it } from 'vitest';
import { DurableSettings, MAX_REVISION, newerCopy, readRevision, REVISION_KEY, UNREADABLE_KEY } from './durableSettings';
import { SETTINGS_KEY } from './petSettings';
import { bootDesktopHarness } from './testing/desktopHarness';
import { FakeHost } from './testing/fakeHost';
import { MemoryStorage } from './testing/memoryStorage';

const record = (width: number) => ({ width, position: { x: 10, y: 20 }, topmost: true, cameraMirror: true, gravityEnabled: true });
const text = (width: number) => JSON.stringify(record(width));
const hostRecord = (host: FakeHost) => (host.settingsCopy && 'settings' in host.settingsCopy ? host.settingsCopy.settings : undefined);
const hostRevision = (host: FakeHost) => (host.settingsCopy && 'revision' in host.settingsCopy ? host.settingsCopy.revision : undefined);

describe('the copy to start from', () => {
  it.each([
    ['no copy at all', { text: null, revision: 0 }, null, null],
    ['web storage only (an older host)', { text: text(480), revision: 3 }, null, 480],
    ['the host only (web storage lost)', { text: null, revision: 0 }, { text: text(640), revision: 2 }, 640],
    ['the host newer (hard kill before web storage reached the disk)', { text: text(320), revision: 4 }, { text: text(480), revision: 5 }, 480],
    ['equal revisions: the host, which is on the disk at once', { text: text(320), revision: 5 }, { text: text(480), revision: 5 }, 480],
    ['web storage newer (the host could not write)', { text: text(800), revision: 6 }, { text: text(480), revision: 5 }, 800],
    ['web storage newer but unreadable: the host', { text: '{"width":8', revision: 9, unreadable: true }, { text: text(480), revision: 5 }, 480],
    ['the host unreadable: web storage', { text: text(640), revision: 1 }, { text: null, revision: 0, unreadable: true }, 640],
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
    expect(hostRecord(first.host)).toMatchObject({ width: 480 });
    // Web storage had not reached the disk: the next start sees its old record beside the host's new copy.
    const restarted = await bootDesktopHarness({ savedSettings: text(320), savedRevision: 2, hostSettings: first.host.settingsCopy });
    expect(restarted.host.callsOf('resize_pet')[0].args).toEqual({ width: 480 });
    // Counting goes on from the newer copy.
    restarted.bridge.ready();
    restarted.host.emit('pet-command', { type: 'gravity', enabled: false });
    await restarted.clock.advance(1);
    expect(hostRevision(restarted.host)).toBeGreaterThan(hostRevision(first.host)!);
  });
});

describe('revisions', () => {
  it.each([
    [null, 0],
    ['7', 7],
    ['', 0],
    ['-1', 0],
    ['1.5', 0],
    ['seven', 0],
    ['9007199254740991', MAX_REVISION],
    // Beyond the whole numbers kept exactly: from the future, so the highest, never 0 (which would lose to any copy).
    ['9007199254740992', MAX_REVISION],
    ['1e300', MAX_REVISION],
    ['Infinity', MAX_REVISION],
  ])('the stored revision %j reads as %d', (stored, revision) => {
    expect(readRevision(stored)).toBe(revision);
  });

  it('a copy from the future never locks out later changes: they are saved, and kept across restarts', async () => {
    // A page once saved the highest revision (a hostile message, or a count gone wrong).
    const hostile = { revision: MAX_REVISION, settings: record(320) };
    const first = await bootDesktopHarness({ savedSettings: text(320), savedRevision: 3, hostSettings: hostile });
    first.bridge.ready();
    first.host.emit('pet-command', { type: 'size', width: 480 });
    await first.clock.advance(100);
    first.host.emit('pet-command', { type: 'gravity', enabled: false });
    await first.clock.advance(100);
    expect(first.logs).toEqual([]);
    expect(first.host.settingsCopy).toEqual({ revision: MAX_REVISION, settings: expect.objectContaining({ width: 480, gravityEnabled: false }) });
    expect(first.storage.getItem(REVISION_KEY)).toBe(String(MAX_REVISION));
    // Both copies as they were left, and with web storage behind (a hard kill before it reached the disk).
    for (const [savedSettings, savedRevision] of [
      [first.storage.getItem(SETTINGS_KEY)!, MAX_REVISION],
      [text(320), 3],
    ] as const) {
      const restarted = await bootDesktopHarness({ savedSettings, savedRevision, hostSettings: first.host.settingsCopy });
      expect(restarted.host.callsOf('resize_pet')[0].args).toEqual({ width: 480 });
      expect(restarted.controller.gravityEnabled).toBe(false);
    }
  });
});

describe('copies that cannot be read', () => {
  const garbled = '{"width":48';
  it.each([
    ['both unreadable', garbled, { unreadable: true as const }, 320, true],
    ['web storage unreadable, no host copy', garbled, null, 320, true],
    ['web storage unreadable, the host readable', garbled, { revision: 1, settings: record(640) }, 640, false],
    ['web storage readable, the host unreadable', text(800), { unreadable: true as const }, 800, false],
    ['no copy at all (a first start)', undefined, null, 320, false],
  ])('%s', async (_name, savedSettings, hostSettings, width, reported) => {
    const booted = await bootDesktopHarness({ savedSettings, savedRevision: 4, hostSettings });
    expect(booted.host.callsOf('resize_pet')[0].args).toEqual({ width });
    expect(booted.host.unreadableReports).toBe(reported ? 1 : 0);
    // An unreadable record the pet could not start from is kept aside, not overwritten.
    expect(booted.storage.getItem(UNREADABLE_KEY)).toBe(reported && savedSettings === garbled ? garbled : null);
    expect(booted.logs).toEqual([]);
  });
});
