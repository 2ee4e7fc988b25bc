import type { Host } from '../../shared/host';
import type { SettingsStorage } from './desktopPorts';
import { parsePetSettings, petSettingsText, SETTINGS_KEY, type PetSettings, type SavedSettings } from './petSettings';

/** Web storage key of the saved record's revision: how many changed records were saved before it. */
export const REVISION_KEY = 'pet-settings-v1-revision';

/** One copy of the saved settings: its record's text (null: none) and its revision. */
export interface SettingsCopy {
  text: string | null;
  revision: number;
}

/**
 * The copy to start from: the host's unless the page's is strictly newer. The host writes its copy to the disk
 * at once, web storage tens of seconds later, so on equal revisions the host's is the surer one.
 */
export function newerCopy(page: SettingsCopy, host: SettingsCopy | null): SettingsCopy {
  return host && host.text !== null && host.revision >= page.revision ? host : page;
}

function readRevision(value: string | null): number {
  const revision = Number(value);
  return value !== null && Number.isSafeInteger(revision) && revision >= 0 ? revision : 0;
}

function pageCopy(storage: SettingsStorage): SettingsCopy {
  try {
    return { text: storage.getItem(SETTINGS_KEY), revision: readRevision(storage.getItem(REVISION_KEY)) };
  } catch {
    return { text: null, revision: 0 };
  }
}

async function hostCopy(host: Host): Promise<SettingsCopy | null> {
  try {
    const copy = await host.invoke<{ revision?: unknown; settings?: unknown } | null>('load_settings');
    if (!copy || typeof copy.settings !== 'object' || copy.settings === null) return null;
    return { text: JSON.stringify(copy.settings), revision: readRevision(String(copy.revision)) };
  } catch {
    return null; // a host without the copy: web storage alone
  }
}

/**
 * The saved settings in two copies: web storage under "pet-settings-v1" (as always), and the host's durable copy,
 * written at once whenever the record changes so that a change survives a hard kill seconds later. Both carry the
 * revision, which grows with every changed record.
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

  /** Reads both copies and starts from the newer one. */
  static async load(storage: SettingsStorage, host: Host, log: (prefix: string, error: unknown) => void) {
    const page = pageCopy(storage);
    const chosen = newerCopy(page, await hostCopy(host));
    const store = new DurableSettings(storage, host, log, { text: chosen.text, revision: Math.max(page.revision, chosen.revision) });
    // Web storage catches up with the host's newer copy at once, so both copies agree from the start.
    if (chosen !== page) store.writeToStorage(chosen.text!, chosen.revision);
    return { settings: parsePetSettings(chosen.text), store };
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
      this.revision += 1;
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
