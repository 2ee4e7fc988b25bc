/**
 * The platform services the host offers the panel page on its channel as the object "services" (the
 * updater, the process restart, an HTTP client limited to the update manifest and a URL opener limited to
 * the release host), and whether this build updates itself at all. A call names an operation, carries a call id,
 * and is answered by the signals
 * `report` (progress) and `settled` (an envelope like the host's commands).
 */
import { channelObject, HostError, type Host } from './host';

interface ServicesObject {
  endpoint?: string;
  packageManaged?: boolean;
  call(callId: number, operation: string, argsJson: string): void;
  report: { connect(handler: (callId: number, eventJson: string) => void): void };
  settled: { connect(handler: (callId: number, envelopeJson: string) => void): void };
}

/** A report of the updater's download: the start (with the total length when known), each piece, the end. */
export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

/** An update the updater found and holds until it is released. */
export interface FoundUpdate {
  readonly version: string;
  readonly currentVersion: string;
  readonly notes: string;
  downloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<void>;
  close(): Promise<void>;
}

/** A version that failed its trial on this computer and was switched back to the previous one. */
export interface RolledBackVersion {
  readonly version: string;
  readonly previous: string;
  readonly failure: 'crashed' | 'exited' | 'hung';
  readonly detail: string;
}

/** A newer version that is not offered, because it (or a newer one) failed its trial here. */
export interface WithheldUpdate {
  readonly withheld: RolledBackVersion;
}

export interface PlatformServices {
  /** The update manifest address compiled into the host ("" when not configured). */
  readonly endpoint: string;
  /** True in a build whose updates come from the system's package manager. */
  readonly packageManaged: boolean;
  /** Resolves with the update, a withheld one, or null when the running version is current. */
  checkForUpdate(options: { timeout: number }): Promise<FoundUpdate | WithheldUpdate | null>;
  /** The switch back after a failed trial that the user has not been told about; each is answered once. */
  takeRollBackNotice(): Promise<RolledBackVersion | null>;
  restart(): Promise<void>;
  httpGet(url: string): Promise<{ status: number; body: string }>;
  openUrl(url: string): Promise<void>;
}

interface Pending {
  onReport?: (event: unknown) => void;
  resolve(value: unknown): void;
  reject(error: Error): void;
}

class ChannelServices implements PlatformServices {
  private nextId = 1;
  private readonly pending = new Map<number, Pending>();
  readonly endpoint: string;
  readonly packageManaged: boolean;

  constructor(private readonly object: ServicesObject) {
    this.endpoint = typeof object.endpoint === 'string' ? object.endpoint : '';
    this.packageManaged = object.packageManaged === true;
    object.report.connect((callId, eventJson) => {
      const call = this.pending.get(callId);
      if (!call?.onReport) return;
      try {
        call.onReport(JSON.parse(eventJson));
      } catch (error) {
        console.error('[update]', error);
      }
    });
    object.settled.connect((callId, envelopeJson) => {
      const call = this.pending.get(callId);
      if (!call) return;
      this.pending.delete(callId);
      const answer = JSON.parse(envelopeJson) as { ok: boolean; value?: unknown; error?: string };
      if (answer.ok) call.resolve(answer.value ?? null);
      else call.reject(new HostError(answer.error ?? 'unknown host error'));
    });
  }

  call<T>(operation: string, args: Record<string, unknown>, onReport?: (event: unknown) => void): Promise<T> {
    const callId = this.nextId++;
    return new Promise<T>((resolve, reject) => {
      this.pending.set(callId, { onReport, resolve: resolve as (value: unknown) => void, reject });
      this.object.call(callId, operation, JSON.stringify(args));
    });
  }

  async checkForUpdate({ timeout }: { timeout: number }): Promise<FoundUpdate | WithheldUpdate | null> {
    const offer = await this.call<
      { rid: number; version: string; currentVersion: string; notes: string } | WithheldUpdate | null
    >('updater_check', { timeout });
    if (!offer) return null;
    if ('withheld' in offer) return { withheld: offer.withheld };
    return {
      version: offer.version,
      currentVersion: offer.currentVersion,
      notes: offer.notes ?? '',
      downloadAndInstall: (onEvent) =>
        this.call<void>('updater_download_and_install', { rid: offer.rid }, (event) => onEvent(event as DownloadEvent)),
      close: () => this.call<void>('updater_close', { rid: offer.rid }),
    };
  }

  takeRollBackNotice(): Promise<RolledBackVersion | null> {
    return this.call('updater_rollback_notice', {});
  }

  restart(): Promise<void> {
    return this.call('process_restart', {});
  }

  httpGet(url: string): Promise<{ status: number; body: string }> {
    return this.call('http_fetch', { url });
  }

  openUrl(url: string): Promise<void> {
    return this.call('open_url', { url });
  }
}

/** Outside the host every operation fails with this text. */
const ABSENT = '桌面程序之外无法使用更新服务';

class AbsentServices implements PlatformServices {
  readonly endpoint = '';
  readonly packageManaged = false;
  checkForUpdate(): Promise<FoundUpdate | null> {
    return Promise.reject(new HostError(ABSENT));
  }
  takeRollBackNotice(): Promise<RolledBackVersion | null> {
    return Promise.resolve(null);
  }
  restart(): Promise<void> {
    return Promise.reject(new HostError(ABSENT));
  }
  httpGet(): Promise<{ status: number; body: string }> {
    return Promise.reject(new HostError(ABSENT));
  }
  openUrl(): Promise<void> {
    return Promise.reject(new HostError(ABSENT));
  }
}

/** The platform services of this page; an absent stand-in outside the host or where none were published. */
export async function getPlatformServices(host: Host): Promise<PlatformServices> {
  const object = await channelObject<ServicesObject>(host, 'services');
  if (!object) return new AbsentServices();
  const services = new ChannelServices(object);
  // Read-out handle for tests driving the page over the DevTools protocol, like `mossleHost`.
  (window as { mossleServices?: PlatformServices }).mossleServices = services;
  return services;
}
