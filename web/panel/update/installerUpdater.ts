import type { DownloadEvent, FoundUpdate, WithheldUpdate } from '../../shared/platformServices';
import { messageOf, NO_NOTES, whyNotUpdating, type UpdateSource, type UpdateState } from './updateState';

export const CHECK_TIMEOUT_MS = 30_000;

export interface InstallerUpdaterOptions {
  source: UpdateSource;
  /** The updater's check: resolves with the update, a withheld one, or null when the running version is current. */
  check(options: { timeout: number }): Promise<FoundUpdate | WithheldUpdate | null>;
  /** The process restart. */
  restart(): Promise<void>;
  onState(state: UpdateState): void;
}

/** The normal flow: the application's updater checks, downloads, verifies and installs; then a restart. */
export class InstallerUpdater {
  private busy = false;
  private update: FoundUpdate | undefined;

  constructor(private readonly options: InstallerUpdaterOptions) {}

  get isBusy(): boolean {
    return this.busy;
  }

  async inspect(): Promise<void> {
    if (this.busy) return;
    // A build that does not update itself has nothing to check, and nothing a retry could change.
    const notUpdating = whyNotUpdating(this.options.source);
    if (notUpdating) return this.options.onState({ phase: 'unavailable', message: notUpdating });
    this.busy = true;
    const previous = this.update;
    this.update = undefined;
    this.options.onState({ phase: 'checking' });
    try {
      await previous?.close().catch(() => undefined);
      const found = await this.options.check({ timeout: CHECK_TIMEOUT_MS });
      if (found && 'withheld' in found) {
        this.options.onState({ phase: 'withheld', version: found.withheld.version });
      } else if (found) {
        this.update = found;
        this.options.onState({ phase: 'available', version: found.version, notes: found.notes || NO_NOTES });
      } else {
        this.options.onState({ phase: 'current' });
      }
    } catch (error) {
      this.options.onState({ phase: 'error', message: messageOf(error) });
    } finally {
      this.busy = false;
    }
  }

  async install(): Promise<void> {
    const update = this.update;
    if (this.busy || !update) return;
    this.busy = true;
    let downloaded = 0;
    let total = 0;
    this.options.onState({ phase: 'downloading', percent: undefined });
    try {
      await update.downloadAndInstall((event: DownloadEvent) => {
        if (event.event === 'Started') total = event.data.contentLength ?? 0;
        else if (event.event === 'Progress') downloaded += event.data.chunkLength;
        if (event.event === 'Finished') {
          this.options.onState({ phase: 'installing' });
        } else {
          const percent = total !== 0 ? Math.min(100, (downloaded / total) * 100) : undefined;
          this.options.onState({ phase: 'downloading', percent, downloaded });
        }
      });
      this.options.onState({ phase: 'restarting' });
      await this.options.restart();
    } catch (error) {
      this.options.onState({ phase: 'error', message: `升级未完成：${messageOf(error)}` });
    } finally {
      this.busy = false;
    }
  }
}
