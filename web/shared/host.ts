/**
 * The one place that knows how pages talk to the native host.
 *
 * Inside the host, the web view carries Qt's web channel: `qt.webChannelTransport` is set in the page and
 * the host injects the `QWebChannel` client before any page script runs. Its object "host" offers:
 *   invoke(command, argsJson) -> envelope JSON {"ok": true, "value": …} | {"ok": false, "error": "…"}
 *   emitTo(windowLabel, event, payloadJson) -> envelope JSON as above (value null)
 *   signal hostEvent(name, payloadJson)   — events addressed to this window only
 *   property version
 * In an ordinary browser none of that exists: `present` is false and every call rejects.
 */
import { APP_VERSION } from './version';

export type Unlisten = () => void;
export type EventHandler = (payload: unknown) => void;

export interface Host {
  /** True exactly when the page runs inside the application host (desktop mode). */
  readonly present: boolean;
  /** The application version text. */
  readonly version: string;
  /** Runs a host command; resolves with its JSON result, rejects with the host's error text. */
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  /** Subscribes to an event the host sends to this window. */
  listen(event: string, handler: EventHandler): Unlisten;
  /** Sends an event to another window (relayed by the host without inspection). */
  emitTo(windowLabel: string, event: string, payload: unknown): Promise<void>;
}

interface ChannelHostObject {
  version?: string;
  invoke(command: string, argsJson: string, callback: (envelope: string) => void): void;
  emitTo(label: string, event: string, payloadJson: string, callback: (envelope: string) => void): void;
  hostEvent: { connect(handler: (name: string, payloadJson: string) => void): void };
}

interface ChannelWindow {
  qt?: { webChannelTransport?: unknown };
  QWebChannel?: new (transport: unknown, ready: (channel: { objects: Record<string, unknown> }) => void) => unknown;
}

/** Error raised for a failed host command; `message` is the host's text unchanged. */
export class HostError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'HostError';
  }
}

function unwrap<T>(envelope: string): T {
  const answer = JSON.parse(envelope) as { ok: boolean; value?: unknown; error?: string };
  if (!answer.ok) throw new HostError(answer.error ?? 'unknown host error');
  return answer.value as T;
}

class AbsentHost implements Host {
  readonly present = false;
  readonly version = APP_VERSION;
  invoke<T>(command: string): Promise<T> {
    return Promise.reject(new HostError(`no host: ${command}`));
  }
  listen(): Unlisten {
    return () => undefined;
  }
  emitTo(): Promise<void> {
    return Promise.reject(new HostError('no host'));
  }
}

class ChannelHost implements Host {
  readonly present = true;
  version = APP_VERSION;
  private readonly handlers = new Map<string, Set<EventHandler>>();
  private readonly object: Promise<ChannelHostObject>;
  /** Every object the host published on this window's channel (the panel also gets "services"). */
  readonly objects: Promise<Record<string, unknown>>;

  constructor(win: ChannelWindow) {
    let publish: (objects: Record<string, unknown>) => void;
    this.objects = new Promise((resolve) => (publish = resolve));
    this.object = new Promise((resolve) => {
      const Channel = win.QWebChannel!;
      new Channel(win.qt!.webChannelTransport, (channel) => {
        publish(channel.objects);
        const hostObject = channel.objects.host as ChannelHostObject;
        if (typeof hostObject.version === 'string') this.version = hostObject.version;
        hostObject.hostEvent.connect((name, payloadJson) => this.dispatch(name, payloadJson));
        resolve(hostObject);
      });
    });
  }

  async invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    const hostObject = await this.object;
    const envelope = await new Promise<string>((resolve) => hostObject.invoke(command, JSON.stringify(args), resolve));
    return unwrap<T>(envelope);
  }

  listen(event: string, handler: EventHandler): Unlisten {
    let set = this.handlers.get(event);
    if (!set) this.handlers.set(event, (set = new Set()));
    set.add(handler);
    return () => {
      set!.delete(handler);
    };
  }

  async emitTo(windowLabel: string, event: string, payload: unknown): Promise<void> {
    const hostObject = await this.object;
    const envelope = await new Promise<string>((resolve) =>
      hostObject.emitTo(windowLabel, event, JSON.stringify(payload ?? null), resolve),
    );
    unwrap(envelope);
  }

  /** Resolves once the channel is connected (the version is known then). */
  whenConnected(): Promise<void> {
    return this.object.then(() => undefined);
  }

  private dispatch(name: string, payloadJson: string): void {
    const set = this.handlers.get(name);
    if (!set) return;
    let payload: unknown;
    try {
      payload = JSON.parse(payloadJson);
    } catch {
      return;
    }
    for (const handler of [...set]) handler(payload);
  }
}

let instance: Host | undefined;

/** The host of this page: the real channel inside the application, an absent host elsewhere. */
export function getHost(): Host {
  if (instance) return instance;
  const win = (typeof window === 'undefined' ? {} : window) as ChannelWindow & { mossleHost?: Host };
  const inside = Boolean(win.qt?.webChannelTransport) && typeof win.QWebChannel === 'function';
  instance = inside ? new ChannelHost(win) : new AbsentHost();
  // Read-out handle for tests driving the page over the DevTools protocol; calling it is the only effect.
  if (inside) win.mossleHost = instance;
  return instance;
}

/** Another object the host published on this window's channel, if there is one (never outside the host). */
export async function channelObject<T>(host: Host, name: string): Promise<T | undefined> {
  if (!(host instanceof ChannelHost)) return undefined;
  return (await host.objects)[name] as T | undefined;
}

/** Waits until the host channel is connected (no-op outside the host). */
export async function hostConnected(host: Host): Promise<void> {
  if (host instanceof ChannelHost) await host.whenConnected();
}
