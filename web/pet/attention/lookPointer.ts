import { clamp, type LookTarget } from './lookTarget';

/**
 * In desktop mode a look pointer older than this yields no target and the head returns to the centre. The
 * desktop bridge therefore sends the cursor with every poll while the mouse is followed, whether it moved or
 * not, and must keep doing so at least this often.
 */
export const LOOK_POINTER_MAX_AGE_MS = 1000;
/** The head turns fully when the pointer is this share of the display (or page) size away from the face… */
export const LOOK_RANGE_SHARE = 0.35;
/** …but never at less than this many pixels. */
export const MIN_LOOK_RANGE = 120;

export interface ScreenPoint {
  x: number;
  y: number;
}

/** The desktop bridge's "lookPointer" record: the cursor relative to the pet window, logical pixels. */
export interface DesktopLookPointer {
  x: number;
  y: number;
  /** Offset added to the head point. */
  windowX: number;
  windowY: number;
  /** Size of the cursor's display, logical pixels. */
  display: { width: number; height: number };
}

/** Pixels from the face at which the head turns (x) or tilts (y) fully. */
export function lookRange(width: number, height: number): ScreenPoint {
  return { x: Math.max(MIN_LOOK_RANGE, LOOK_RANGE_SHARE * width), y: Math.max(MIN_LOOK_RANGE, LOOK_RANGE_SHARE * height) };
}

/** The normalised target of a pointer seen from the head point; none when any value is not finite. */
export function lookTargetFrom(pointer: ScreenPoint, head: ScreenPoint, range: ScreenPoint): LookTarget | null {
  const values = [pointer.x, pointer.y, head.x, head.y, range.x, range.y];
  if (!values.every(Number.isFinite)) return null;
  return {
    x: clamp((pointer.x - head.x) / Math.max(1, range.x), -1, 1),
    y: clamp((pointer.y - head.y) / Math.max(1, range.y), -1, 1),
  };
}

const number = (value: unknown): number => (typeof value === 'number' ? value : Number.NaN);

/** A bridge record as numbers; anything missing or of the wrong kind becomes NaN and yields no target. */
export function readDesktopLookPointer(record: unknown): DesktopLookPointer {
  const fields = (record ?? {}) as Record<string, unknown>;
  const display = (fields.display ?? {}) as Record<string, unknown>;
  return {
    x: number(fields.x),
    y: number(fields.y),
    windowX: number(fields.windowX),
    windowY: number(fields.windowY),
    display: { width: number(display.width), height: number(display.height) },
  };
}

/**
 * The pointer the mouse follow looks at, and when it last changed (page clock, ms). In the browser it is the
 * pointer's client position on the page; on the desktop it is the cursor the bridge reports.
 */
export class LookPointer {
  /** Browser: the last pointer position seen on the page, followed or not. */
  private lastSeen: ScreenPoint | null = null;
  private current: DesktopLookPointer | ScreenPoint | null = null;
  updatedAt = Number.NEGATIVE_INFINITY;

  constructor(private readonly desktop: boolean) {}

  get pointer(): Readonly<DesktopLookPointer | ScreenPoint> | null {
    return this.current;
  }

  /** A new follow mode: in the browser the mouse follow starts from where the pointer already is. */
  followModeChanged(mode: string, now: number): void {
    this.current = !this.desktop && mode === 'mouse' && this.lastSeen ? { ...this.lastSeen } : null;
    this.updatedAt = now;
  }

  /** Browser: the pointer moved over the page. */
  pagePointerMoved(point: ScreenPoint, following: boolean, now: number): void {
    this.lastSeen = { x: point.x, y: point.y };
    if (!following) return;
    this.current = { ...this.lastSeen };
    this.updatedAt = now;
  }

  /** Browser: the page lost focus or the pointer left the document. */
  pagePointerLost(): void {
    this.lastSeen = null;
    this.current = null;
  }

  /** Desktop: the bridge's cursor record, taken while the mouse is followed. */
  desktopPointerMoved(record: unknown, now: number): void {
    this.current = readDesktopLookPointer(record);
    this.updatedAt = now;
  }

  /**
   * The look target at `now` for the head at `head` (page coordinates): none without a head point, without a
   * pointer, or on the desktop with a pointer older than the age limit. `page` is the page's inner size, the
   * browser's range.
   */
  target(now: number, head: ScreenPoint | null, page: { width: number; height: number }): LookTarget | null {
    const current = this.current;
    if (!head || !current) return null;
    if (this.desktop && now - this.updatedAt > LOOK_POINTER_MAX_AGE_MS) return null;
    if ('display' in current) {
      const shifted = { x: head.x + current.windowX, y: head.y + current.windowY };
      return lookTargetFrom(current, shifted, lookRange(current.display.width, current.display.height));
    }
    return lookTargetFrom(current, head, lookRange(page.width, page.height));
  }
}
