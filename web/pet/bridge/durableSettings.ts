import type { Host } from '../../shared/host';
import type { SettingsStorage } from './desktopPorts';
import { parsePetSettings, petSettingsText, SETTINGS_KEY, type PetSettings, type SavedSettings } from './petSettings';

/** Web storage key of the saved record's revision: how many changed records were saved before it. */
export const REVISION_KEY = 'pet-settings-v1-revision';
/** Web storage key under which an unreadable record is kept for inspection when the pet starts afresh. */
export const UNREADABLE_KEY = 'pet-settings-v1-unreadable';

/**
 * The highest revision, the last whole number a page's numbers (and the host) keep exactly. The count stops
 * there instead of running past it, so a copy from the future (a hostile or damaged count) never locks out
 * later changes: they are saved at this revision, and on equal revisions the host's copy wins.
 */
export const MAX_REVISION = Number.MAX_SAFE_INTEGER;

/** One copy of the saved settings: its record's text (null: none), its revision, and whether a text was there but unreadable. */
export interface SettingsCopy {
  text: string | null;
  revision: number;
  unreadable?: boolean;
}

/** Whether a stored text is a record at all (a JSON object); fields are checked one by one when it is read. */
function isRecordText(text: string): boolean {
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value);
  } catch {
    return false;
  }
}

/**
 * The copy to start from: the host's unless the page's is strictly newer. The host writes its copy to the disk
 * at once, web storage tens of seconds later, so on equal revisions the host's is the surer one. A copy that
 * cannot be read counts as none.
 */
export function newerCopy(page: SettingsCopy, host: SettingsCopy | null): SettingsCopy {
  const usable = (copy: SettingsCopy | null) => copy !== null && copy.text !== null && !copy.unreadable;
  if (!usable(host)) return page;
  return !usable(page) || host!.revision >= page.revision ? host! : page;
}

/** A revision as stored: a whole number from 0; one beyond the highest (however large) is the highest. */
export function readRevision(value: string | null): number {
  const revision = value === null || value.trim() === '' ? NaN : Number(value);
  if (Number.isNaN(revision) || revision < 0) return 0;
  if (revision >= MAX_REVISION) return MAX_REVISION;
  return Number.isInteger(revision) ? revision : 0;
}

function pageCopy(storage: SettingsStorage): SettingsCopy {
  try {
    const text = storage.getItem(SETTINGS_KEY);
    return { text, revision: readRevision(storage.getItem(REVISION_KEY)), unreadable: text !== null && !isRecordText(text) };
  } catch {
    return { text: null, revision: 0 };
  }
}

async function hostCopy(host: Host): Promise<SettingsCopy | null> {
  try {
    const copy = await host.invoke<{ revision?: unknown; settings?: unknown; unreadable?: unknown } | null>('load_settings');
    if (copy?.unreadable === true) return { text: null, revision: 0, unreadable: true };
    if (!copy || typeof copy.settings !== 'object' || copy.settings === null) return null;
    return { text: JSON.stringify(copy.settings), revision: readRevision(String(copy.revision)) };
  } catch {
    return null; // a host without the copy: web storage alone
  }
}

/**
 * The saved settings in two copies: web storage under "pet-settings-v1" (as always), and the host's durable copy,
 * written at once whenever the record changes so that a change survives a hard kill seconds later. Both carry the
 * revision, which grows with every changed record (up to `MAX_REVISION`).
 */
export class DurableSettings {
  private revision: number;
  private lastText: string | null;

  private constructor(
    private readonly storage: SettingsStorage,
    private readonly host: Host,
    private readonly log: (prefix: string, error: unknown) => void,
    start: SettingsCopy,
  ) {
    this.revision = start.revision;
    this.lastText = start.text;
  }

  /**
   * Reads both copies and starts from the newer one. When neither can be read though one was there, the pet
   * starts with its defaults and the host tells the user; the unreadable record is kept aside, not overwritten.
   */
  static async load(storage: SettingsStorage, host: Host, log: (prefix: string, error: unknown) => void) {
    const page = pageCopy(storage);
    const fromHost = await hostCopy(host);
    const chosen = newerCopy(page, fromHost);
    const readable = chosen.text !== null && !chosen.unreadable;
    const lost = !readable && (page.unreadable === true || fromHost?.unreadable === true);
    const start = readable ? chosen : { text: null, revision: page.revision };
    const store = new DurableSettings(storage, host, log, { text: start.text, revision: Math.max(page.revision, start.revision) });
    if (lost) {
      if (page.unreadable) store.keepAside(page.text!);
      host.invoke('report_unreadable_settings').catch((error) => log('[desktop]', error));
    } else if (chosen !== page) {
      // Web storage catches up with the host's newer copy at once, so both copies agree from the start.
      store.writeToStorage(chosen.text!, chosen.revision);
    }
    return { settings: parsePetSettings(start.text), store };
  }

  private keepAside(text: string): void {
    try {
      this.storage.setItem(UNREADABLE_KEY, text);
    } catch (error) {
      this.log('[desktop]', error);
    }
  }

  private writeToStorage(text: string, revision?: number): void {
    try {
      this.storage.setItem(SETTINGS_KEY, text);
      if (revision !== undefined) this.storage.setItem(REVISION_KEY, String(revision));
    } catch (error) {
      this.log('[desktop]', error);
    }
  }

  /** Writes the whole record to web storage, and to the host's copy when it changed. */
  save(settings: SavedSettings): void {
    const text = petSettingsText(settings);
    const changed = text !== this.lastText;
    if (changed) {
      this.revision = Math.min(this.revision + 1, MAX_REVISION);
      this.lastText = text;
    }
    if (changed) this.writeToStorage(text, this.revision);
    else this.writeToStorage(text);
    if (changed) {
      const record = JSON.parse(text) as PetSettings;
      this.host.invoke('save_settings', { revision: this.revision, settings: record }).catch((error) => this.log('[desktop]', error));
    }
  }
}
