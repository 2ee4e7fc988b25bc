import type { SettingsStorage } from '../desktopPorts';

/** Web storage stand-in; `failWrites` makes `setItem` throw as a full or denied storage does. */
export class MemoryStorage implements SettingsStorage {
  readonly values = new Map<string, string>();
  failWrites = false;
  private readonly writesByKey = new Map<string, number>();

  constructor(initial: Record<string, string> = {}) {
    for (const [key, value] of Object.entries(initial)) this.values.set(key, value);
  }

  getItem(key: string): string | null {
    return this.values.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    if (this.failWrites) throw new Error('QuotaExceededError');
    this.writesByKey.set(key, this.writesOf(key) + 1);
    this.values.set(key, value);
  }

  writesOf(key: string): number {
    return this.writesByKey.get(key) ?? 0;
  }
}
