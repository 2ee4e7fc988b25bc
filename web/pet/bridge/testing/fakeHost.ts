import { HostError, type EventHandler, type Host, type Unlisten } from '../../../shared/host';
import type { DesktopSnapshot, DisplayInfo, Rect, WindowSurface } from '../../desktop/desktopRecords';
import { decodeMaskBits } from '../../desktop/projectionMask';

/** One command as the host received it (arguments after the channel's JSON round trip). */
export interface HostCall {
  command: string;
  args: Record<string, unknown>;
  at: number;
}

export interface SentEvent {
  label: string;
  event: string;
  payload: unknown;
}

export interface FakeHostOptions {
  displays?: DisplayInfo[];
  /** The pet window in desktop pixels. */
  window?: Rect;
  scale?: number;
  /** Schedules a delayed answer; without it answers come on the next microtask. */
  schedule?: (callback: () => void, ms: number) => void;
  clock?: () => number;
  /** The pet window's size in desktop pixels after `resize_pet`; by default width × (width × 440 ÷ 360) times the scale. */
  sizeFor?: (width: number, scale: number) => { width: number; height: number };
}

const SIZES = [160, 320, 480, 640, 800, 1600];

/** The shell's own error for a missing or ill-typed argument. */
const argumentError = (command: string, name: string) => new HostError(`invalid args \`${name}\` for command \`${command}\``);

const roundHalfAwayFromZero = (value: number): number => Math.sign(value) * Math.round(Math.abs(value));

function chooseDisplay(displays: DisplayInfo[], w: Rect): number {
  if (displays.length === 0) return 0;
  if (displays.length === 1) return displays[0].id;
  let best = displays[0];
  let bestArea = -1;
  for (const d of displays) {
    const b = d.bounds;
    const area =
      Math.max(0, Math.min(w.x + w.width, b.x + b.width) - Math.max(w.x, b.x)) *
      Math.max(0, Math.min(w.y + w.height, b.y + b.height) - Math.max(w.y, b.y));
    if (area >= bestArea) {
      best = d;
      bestArea = area;
    }
  }
  if (bestArea > 0) return best.id;
  const cx = w.x + w.width * 0.5;
  const cy = w.y + w.height * 0.5;
  let nearest = displays[0];
  let nearestDistance = Infinity;
  for (const d of displays) {
    const b = d.bounds;
    const dx = Math.max(b.x - cx, 0, cx - (b.x + b.width));
    const dy = Math.max(b.y - cy, 0, cy - (b.y + b.height));
    if (dx * dx + dy * dy < nearestDistance) {
      nearest = d;
      nearestDistance = dx * dx + dy * dy;
    }
  }
  return nearest.id;
}

/**
 * A host with the real channel's command and event shapes: arguments and payloads pass through JSON, arguments
 * are type-checked as the shell does, and the pet-window commands act on a simulated desktop.
 */
export class FakeHost implements Host {
  readonly present = true;
  readonly version = '0.1.1';
  readonly calls: HostCall[] = [];
  readonly sent: SentEvent[] = [];
  displays: DisplayInfo[];
  window: Rect;
  scale: number;
  cursor = { x: 0, y: 0 };
  left = false;
  /** `desktop_snapshot` answers with the desktop as it was when asked, not as it is when the answer arrives. */
  snapshotReadAtRequest = false;
  surfaces: WindowSurface[] = [];
  shown = false;
  topmost: boolean | null = null;
  dragging = false;
  projection: Uint8Array | null = null;
  /** Whether a compositing manager runs, as `compositor_running` answers it. */
  compositing = true;
  /** The last shape `set_pet_shape` took: flat rectangles, or null. */
  petShape: number[] | null = null;
  /** The host's durable settings copy, as `load_settings` answers it. */
  settingsCopy: { revision: number; settings: Record<string, unknown> } | { unreadable: true } | null = null;
  /** How often the page reported that no copy of its settings could be read. */
  unreadableReports = 0;
  /** Milliseconds before a command answers, by command name. */
  readonly delays: Record<string, number> = {};
  /** Error texts with which a command fails, by command name. */
  readonly failures: Record<string, string> = {};
  private readonly handlers = new Map<string, Set<EventHandler>>();
  private readonly schedule?: (callback: () => void, ms: number) => void;
  private readonly clock: () => number;
  private readonly sizeFor: (width: number, scale: number) => { width: number; height: number };

  constructor(options: FakeHostOptions = {}) {
    this.displays = options.displays ?? [
      { id: 0, bounds: { x: 0, y: 0, width: 1440, height: 900 }, workArea: { x: 0, y: 25, width: 1440, height: 875 }, scale: 1 },
    ];
    this.window = options.window ?? { x: 0, y: 0, width: 360, height: 440 };
    this.scale = options.scale ?? 1;
    this.schedule = options.schedule;
    this.clock = options.clock ?? (() => 0);
    this.sizeFor =
      options.sizeFor ?? ((width, scale) => ({ width: Math.round(width * scale), height: Math.round(((width * 440) / 360) * scale) }));
  }

  callsOf(command: string): HostCall[] {
    return this.calls.filter((call) => call.command === command);
  }

  sentOf(event: string): SentEvent[] {
    return this.sent.filter((sent) => sent.event === event);
  }

  invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    const decoded = JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
    this.calls.push({ command, args: decoded, at: this.clock() });
    return new Promise<T>((resolve, reject) => {
      const answer = () => {
        try {
          const failure = this.failures[command];
          if (failure !== undefined) throw new HostError(failure);
          // The channel hands results over as JSON too.
          resolve(JSON.parse(JSON.stringify(this.run(command, decoded) ?? null)) as T);
        } catch (error) {
          reject(error);
        }
      };
      const delay = this.delays[command] ?? 0;
      // The shell reads the desktop when the command arrives; the delay is the answer's way back.
      if (command === 'desktop_snapshot' && this.snapshotReadAtRequest) {
        const read = this.snapshot();
        const late = () => resolve(JSON.parse(JSON.stringify(read)) as T);
        if (delay > 0 && this.schedule) this.schedule(late, delay);
        else queueMicrotask(late);
        return;
      }
      if (delay > 0 && this.schedule) this.schedule(answer, delay);
      else queueMicrotask(answer);
    });
  }

  listen(event: string, handler: EventHandler): Unlisten {
    let set = this.handlers.get(event);
    if (!set) this.handlers.set(event, (set = new Set()));
    set.add(handler);
    return () => {
      set!.delete(handler);
    };
  }

  emitTo(label: string, event: string, payload: unknown): Promise<void> {
    this.sent.push({ label, event, payload: JSON.parse(JSON.stringify(payload ?? null)) });
    return Promise.resolve();
  }

  /** Sends a host event to the pet page, as the shell does (JSON payload). */
  emit(event: string, payload: unknown): void {
    const parsed = JSON.parse(JSON.stringify(payload ?? null));
    for (const handler of [...(this.handlers.get(event) ?? [])]) handler(parsed);
  }

  snapshot(): DesktopSnapshot {
    return {
      x: this.cursor.x,
      y: this.cursor.y,
      left: this.left,
      windowX: this.window.x,
      windowY: this.window.y,
      width: this.window.width,
      height: this.window.height,
      scale: this.scale,
      displayId: chooseDisplay(this.displays, this.window),
      displays: this.displays,
    };
  }

  private run(command: string, args: Record<string, unknown>): unknown {
    const number = (name: string): number => {
      if (typeof args[name] !== 'number') throw argumentError(command, name);
      return args[name] as number;
    };
    const boolean = (name: string): boolean => {
      if (typeof args[name] !== 'boolean') throw argumentError(command, name);
      return args[name] as boolean;
    };
    switch (command) {
      case 'desktop_snapshot':
        return this.snapshot();
      case 'window_surfaces':
        return this.surfaces;
      case 'place_pet': {
        const x = number('x');
        const y = number('y');
        this.window = { ...this.window, x: roundHalfAwayFromZero(x), y: roundHalfAwayFromZero(y) };
        return null;
      }
      case 'resize_pet': {
        const width = number('width');
        if (!Number.isInteger(width) || width < 0 || width > 4294967295) throw argumentError(command, 'width');
        if (!SIZES.includes(width)) throw new HostError('尺寸无效');
        this.window = { ...this.window, ...this.sizeFor(width, this.scale) };
        return null;
      }
      case 'show_pet':
        this.shown = true;
        return null;
      case 'set_topmost':
        this.topmost = boolean('enabled');
        return null;
      case 'set_dragging':
        this.dragging = boolean('active');
        return null;
      case 'set_projection':
        this.projection = this.decodeProjection(args.p);
        return null;
      case 'save_settings': {
        const revision = number('revision');
        if (!Number.isInteger(revision) || revision < 0 || revision > Number.MAX_SAFE_INTEGER)
          throw new HostError('invalid args `revision` for command `save_settings`: expected a whole number from 0 to 2^53 - 1');
        if (typeof args.settings !== 'object' || args.settings === null || Array.isArray(args.settings)) throw argumentError(command, 'settings');
        this.settingsCopy = { revision, settings: args.settings as Record<string, unknown> };
        return null;
      }
      case 'load_settings':
        return this.settingsCopy;
      case 'report_unreadable_settings':
        this.unreadableReports += 1;
        return null;
      case 'compositor_running':
        return this.compositing;
      case 'set_pet_shape':
        if (args.rects !== null && !Array.isArray(args.rects)) throw argumentError(command, 'rects');
        this.petShape = args.rects as number[] | null;
        return null;
      case 'show_panel':
        if (typeof args.page !== 'string') throw argumentError(command, 'page');
        if (args.page !== 'menu' && args.page !== 'updates') throw new HostError('页面无效');
        return null;
      default:
        throw new HostError(`unknown command ${command}`);
    }
  }

  private decodeProjection(p: unknown): Uint8Array {
    const record = Array.isArray(p) && p.length === 3 ? { columns: p[0], rows: p[1], bits: p[2] } : p;
    if (typeof record !== 'object' || record === null) throw argumentError('set_projection', 'p');
    const { columns, rows, bits } = record as Record<string, unknown>;
    const whole = (v: unknown) => typeof v === 'number' && Number.isInteger(v) && v >= 0;
    if (!whole(columns) || !whole(rows) || typeof bits !== 'string') throw argumentError('set_projection', 'p');
    if (columns !== 40 || rows !== 56 || new TextEncoder().encode(bits).length > 400) throw new HostError('投影尺寸无效');
    const bytes = decodeMaskBits(bits);
    if (!bytes) throw new HostError('Invalid padding');
    if (bytes.length !== 280) throw new HostError('投影数据无效');
    return bytes;
  }
}
