import type { DownloadEvent, FoundUpdate } from '../../shared/platformServices';
import { messageOf, NO_NOTES, type UpdateSource, type UpdateState } from './updateState';

export const NOT_CONFIGURED = '尚未配置更新网址。请先设置你的 HTTPS latest.json 地址并重新构建。';
export const CHECK_TIMEOUT_MS = 30_000;

export interface InstallerUpdaterOptions {
  source: UpdateSource;
  /** The updater's check: resolves with the update, or null when the running version is current. */
  check(options: { timeout: number }): Promise<FoundUpdate | null>;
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
    this.busy = true;
    const previous = this.update;
    this.update = undefined;
    this.options.onState({ phase: 'checking' });
    try {
      await previous?.close().catch(() => undefined);
      if (!this.options.source.configured) throw new Error(NOT_CONFIGURED);
      const found = await this.options.check({ timeout: CHECK_TIMEOUT_MS });
      if (found) {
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
