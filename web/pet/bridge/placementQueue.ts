interface Position {
  x: number;
  y: number;
}

export interface PlacementQueueOptions {
  /** Sends the placement to the host. */
  place: (position: Position) => Promise<unknown>;
  /** Where the window was put last (rounded). */
  lastPlaced: Position;
  onError: (error: unknown) => void;
}

const same = (a: Position | null, b: Position | null): boolean => a !== null && b !== null && a.x === b.x && a.y === b.y;

/**
 * Coalesces window placements: at most one in flight, the latest request wins, and an unchanged position
 * costs no command.
 */
export class PlacementQueue {
  pending: Position | null = null;
  inFlight = false;
  lastPlaced: Position;
  private readonly place: (position: Position) => Promise<unknown>;
  private readonly onError: (error: unknown) => void;

  constructor(options: PlacementQueueOptions) {
    this.place = options.place;
    this.lastPlaced = options.lastPlaced;
    this.onError = options.onError;
  }

  request(x: number, y: number): void {
    // Math.round rounds halves upwards, as wanted.
    const next = { x: Math.round(x), y: Math.round(y) };
    if (same(this.pending, next)) return;
    this.pending = next;
    void this.flush();
  }

  /**
   * The host saw the window at (x, y). With nothing pending or in flight, a window that is not where it was
   * placed last was moved by someone else (a window manager): the next request is sent even if it asks for
   * the position placed last, so the window goes back where the controller holds it.
   */
  windowSeenAt(x: number, y: number): void {
    if (this.inFlight || this.pending) return;
    if (!same(this.lastPlaced, { x, y })) this.lastPlaced = { x, y };
  }

  private async flush(): Promise<void> {
    if (this.inFlight || !this.pending) return;
    const next = this.pending;
    this.pending = null;
    if (same(next, this.lastPlaced)) return;
    this.inFlight = true;
    try {
      await this.place(next);
      this.lastPlaced = next;
    } catch (error) {
      this.onError(error);
    }
    this.inFlight = false;
    if (this.pending) void this.flush();
  }
}
