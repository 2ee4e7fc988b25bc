import { pageNote, type PetNote } from './petNote';

/** What the desktop side of the page takes from its surroundings; tests hand in fakes. */
export interface Timers {
  setTimeout(callback: () => void, ms: number): unknown;
  setInterval(callback: () => void, ms: number): unknown;
}

/** The part of web storage the settings use. */
export interface SettingsStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export interface DesktopPorts {
  /** The page's monotonic clock, milliseconds. */
  clock: () => number;
  timers: Timers;
  storage: SettingsStorage;
  /** Uniform numbers in [0, 1). */
  random: () => number;
  /** Logs a failure under a prefix such as "[desktop]". */
  log: (prefix: string, error: unknown) => void;
  /** The note shown at the pet. */
  note: PetNote;
}

/** Keeps settings for this page life only, when web storage is not available. */
class MemoryStorage implements SettingsStorage {
  private readonly values = new Map<string, string>();
  getItem(key: string): string | null {
    return this.values.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.values.set(key, value);
  }
}

function pageStorage(): SettingsStorage {
  try {
    // Reading localStorage itself throws where storage is denied.
    const storage = (globalThis as { localStorage?: SettingsStorage }).localStorage;
    if (storage) return storage;
  } catch {
    // fall through to memory
  }
  return new MemoryStorage();
}

export function resolvePorts(overrides: Partial<DesktopPorts> = {}): DesktopPorts {
  return {
    clock: overrides.clock ?? (() => performance.now()),
    timers: overrides.timers ?? {
      setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
      setInterval: (callback, ms) => globalThis.setInterval(callback, ms),
    },
    storage: overrides.storage ?? pageStorage(),
    random: overrides.random ?? Math.random,
    log: overrides.log ?? ((prefix, error) => console.error(prefix, error)),
    note: overrides.note ?? (typeof document === 'undefined' ? { show: () => undefined, clear: () => undefined } : pageNote(document)),
  };
}
