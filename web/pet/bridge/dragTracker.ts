/** Cursor travel, in desktop pixels, before a press lifts the character. */
export const LIFT_DISTANCE = 6;
/** Horizontal travel, in desktop pixels, between two direction reports. */
export const DIRECTION_STEP = 2;

interface Point {
  x: number;
  y: number;
}

export interface DragGesture {
  id: unknown;
  /** The cursor at the press. */
  start: Point;
  /** Cursor x of the last direction report. */
  lastX: number;
  lifted: boolean;
  /** Desktop pixels from the window's top-left to the point held under the cursor. */
  anchor: Point;
  /** The grip point the scene sent, in logical pixels. */
  logicalAnchor?: Point;
}

export type DragUpdate = { id: unknown; released: true } | { id: unknown; position: Point } | null;

export interface DragTrackerOptions {
  onLift?: (id: unknown) => void;
  onDirection?: (id: unknown, direction: -1 | 1) => void;
  onEnd?: (id: unknown) => void;
}

/** Follows one press on the character from the host's cursor and button readings. */
export class DragTracker {
  gesture: DragGesture | null = null;
  private readonly onLift: (id: unknown) => void;
  private readonly onDirection: (id: unknown, direction: -1 | 1) => void;
  private readonly onEnd: (id: unknown) => void;

  constructor(options: DragTrackerOptions = {}) {
    this.onLift = options.onLift ?? (() => undefined);
    this.onDirection = options.onDirection ?? (() => undefined);
    this.onEnd = options.onEnd ?? (() => undefined);
  }

  begin(id: unknown, pointer: Point, windowPosition: Point): void {
    this.gesture = {
      id,
      start: { ...pointer },
      lastX: pointer.x,
      lifted: false,
      anchor: { x: pointer.x - windowPosition.x, y: pointer.y - windowPosition.y },
    };
  }

  setAnchor(anchor: { id: unknown; x: unknown; y: unknown }, scale: number): void {
    const gesture = this.gesture;
    if (!gesture || gesture.id !== anchor.id) return;
    const { x, y } = anchor;
    if (typeof x !== 'number' || !Number.isFinite(x) || typeof y !== 'number' || !Number.isFinite(y)) return;
    gesture.logicalAnchor = { x, y };
    this.setScale(scale);
  }

  setScale(scale: number): void {
    const logical = this.gesture?.logicalAnchor;
    if (!logical) return;
    this.gesture!.anchor = { x: logical.x * scale, y: logical.y * scale };
  }

  update(pointer: Point, buttonDown: boolean): DragUpdate {
    const gesture = this.gesture;
    if (!gesture) return null;
    if (!buttonDown) {
      this.onEnd(gesture.id);
      return { id: gesture.id, released: true };
    }
    if (!gesture.lifted && Math.hypot(pointer.x - gesture.start.x, pointer.y - gesture.start.y) >= LIFT_DISTANCE) {
      gesture.lifted = true;
      this.onLift(gesture.id);
    }
    if (!gesture.lifted) return null;
    const dx = pointer.x - gesture.lastX;
    if (Math.abs(dx) >= DIRECTION_STEP) {
      gesture.lastX = pointer.x;
      this.onDirection(gesture.id, dx < 0 ? -1 : 1);
    }
    return { id: gesture.id, position: { x: pointer.x - gesture.anchor.x, y: pointer.y - gesture.anchor.y } };
  }

  clear(): void {
    this.gesture = null;
  }
}
