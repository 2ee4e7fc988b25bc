/** Shortest time between two hover picks, ms. */
export const HOVER_PERIOD_MS = 50;

export interface ClientPoint {
  clientX: number;
  clientY: number;
}

/** Desktop mode: where the pointer last was over the canvas, and when the character under it was last checked. */
export class HoverTracker {
  pointer: ClientPoint | null = null;
  lastCheck = -Infinity;

  set(point: ClientPoint): void {
    this.pointer = { clientX: point.clientX, clientY: point.clientY };
  }

  clear(): void {
    this.pointer = null;
  }

  /** The point to check now, or null: no pointer, a gesture running, or checked less than 50 ms ago. */
  due(now: number, gestureActive: boolean): ClientPoint | null {
    if (!this.pointer || gestureActive || now - this.lastCheck <= HOVER_PERIOD_MS) return null;
    this.lastCheck = now;
    return this.pointer;
  }
}
