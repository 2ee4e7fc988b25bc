import { isNewerVersion } from './isNewerVersion';
import { portableDownloadAddress } from './portableAddress';
import { messageOf, NO_NOTES, whyNotUpdating, type UpdateSource, type UpdateState } from './updateState';

export interface PortableUpdaterOptions {
  source: UpdateSource;
  runningVersion: string;
  /** The shell's HTTP client: a plain GET. */
  httpGet(url: string): Promise<{ status: number; body: string }>;
  /** The shell's URL opener. */
  openUrl(url: string): Promise<void>;
  onState(state: UpdateState): void;
}

interface PortableManifest {
  version?: unknown;
  notes?: unknown;
  portable?: { 'windows-x86_64'?: { url?: unknown } };
}

/** The Windows flow: reads the manifest itself and opens the new portable program's download in the browser. */
export class PortableUpdater {
  private busy = false;
  private link: string | undefined;

  constructor(private readonly options: PortableUpdaterOptions) {}

  get isBusy(): boolean {
    return this.busy;
  }

  async inspect(): Promise<void> {
    if (this.busy) return;
    const notUpdating = whyNotUpdating(this.options.source);
    if (notUpdating) return this.options.onState({ phase: 'unavailable', message: notUpdating });
    this.busy = true;
    this.link = undefined;
    this.options.onState({ phase: 'checking' });
    try {
      const { source } = this.options;
      const response = await this.options.httpGet(source.endpoint);
      if (response.status < 200 || response.status > 299) throw new Error(`读取更新清单失败：HTTP ${response.status}`);
      const manifest = JSON.parse(response.body) as PortableManifest;
      const version = manifest.version as string;
      if (!isNewerVersion(String(version), this.options.runningVersion)) {
        this.options.onState({ phase: 'current' });
        return;
      }
      this.link = portableDownloadAddress(manifest.portable?.['windows-x86_64']?.url, source.endpoint);
      const notes = typeof manifest.notes === 'string' && manifest.notes ? manifest.notes : NO_NOTES;
      this.options.onState({ phase: 'available', version, notes });
    } catch (error) {
      this.options.onState({ phase: 'error', message: messageOf(error) });
    } finally {
      this.busy = false;
    }
  }

  async download(): Promise<void> {
    if (this.busy || !this.link) return;
    try {
      await this.options.openUrl(this.link);
    } catch (error) {
      this.options.onState({ phase: 'error', message: `无法打开下载页：${messageOf(error)}` });
    }
  }
}
