import { createDesktopBridge, type DesktopBridge } from '../createDesktopBridge';
import { REVISION_KEY } from '../durableSettings';
import { SETTINGS_KEY } from '../petSettings';
import { FakeHost, type FakeHostOptions } from './fakeHost';
import { ManualClock } from './manualClock';
import { MemoryStorage } from './memoryStorage';

export interface DesktopHarnessOptions extends FakeHostOptions {
  /** Text stored under the settings key before boot. */
  savedSettings?: string;
  /** The page's revision counter stored before boot. */
  savedRevision?: number;
  /** The host's durable copy before boot. */
  hostSettings?: FakeHost['settingsCopy'];
  random?: () => number;
  /** How long the host takes to answer `desktop_snapshot`. */
  snapshotDelayMs?: number;
}

export interface DesktopHarness extends DesktopBridge {
  clock: ManualClock;
  host: FakeHost;
  storage: MemoryStorage;
  logs: Array<[string, unknown]>;
  savedSettings: () => unknown;
  /** The text the note at the pet shows, or null while it is hidden. */
  note: () => string | null;
}

/** Boots the desktop side against a fake host on a manual clock, returning once `createDesktopBridge` has. */
export async function bootDesktopHarness(options: DesktopHarnessOptions = {}): Promise<DesktopHarness> {
  const clock = new ManualClock();
  const host = new FakeHost({ schedule: (callback, ms) => clock.setTimeout(callback, ms), clock: clock.clock, ...options });
  host.delays.desktop_snapshot = options.snapshotDelayMs ?? 5;
  host.settingsCopy = options.hostSettings ?? null;
  const storage = new MemoryStorage({
    ...(options.savedSettings === undefined ? {} : { [SETTINGS_KEY]: options.savedSettings }),
    ...(options.savedRevision === undefined ? {} : { [REVISION_KEY]: String(options.savedRevision) }),
  });
  const logs: Array<[string, unknown]> = [];
  let noted: string | null = null;
  let booted: DesktopBridge | undefined;
  let failure: unknown;
  createDesktopBridge({
    host,
    clock: clock.clock,
    timers: clock,
    storage,
    random: options.random ?? (() => 0.5),
    log: (prefix, error) => logs.push([prefix, error]),
    note: { show: (text) => (noted = text), clear: () => (noted = null) },
  }).then(
    (result) => (booted = result),
    (error) => (failure = error ?? new Error('boot failed')),
  );
  for (let waited = 0; !booted && failure === undefined; waited += 1) {
    if (waited > 10_000) throw new Error('desktop boot never finished');
    await clock.advance(1);
  }
  if (failure !== undefined) throw failure;
  const savedSettings = () => {
    const text = storage.getItem(SETTINGS_KEY);
    return text === null ? null : JSON.parse(text);
  };
  return { ...booted!, clock, host, storage, logs, savedSettings, note: () => noted };
}
