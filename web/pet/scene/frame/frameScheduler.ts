/**
 * When the next frame runs. While the picture moves, at the next animation frame. At rest the page sleeps on a
 * timer until a rest frame is nearly due and then asks for an animation frame, instead of waking for every
 * display refresh only to find nothing to draw; anything that may end the rest (a bridge event, the pointer on
 * the page) wakes it at once.
 */

/** A rest frame is asked for this long before it is due, so it lands on the display refresh before. */
const WAKE_AHEAD_MS = 12;

export interface FrameTimers {
  requestAnimationFrame(callback: (now: number) => void): number;
  setTimeout(callback: () => void, ms: number): number;
  clearTimeout(id: number): void;
}

export class FrameScheduler {
  private sleeping: number | null = null;
  private frameRequested = false;

  constructor(
    private readonly timers: FrameTimers,
    private readonly frame: (now: number) => void,
  ) {}

  /** Runs `frame` at the next animation frame, or after sleeping when `restDueInMs` is given. */
  next(restDueInMs: number | null): void {
    const sleep = restDueInMs === null ? 0 : restDueInMs - WAKE_AHEAD_MS;
    if (sleep <= 0) {
      this.requestFrame();
      return;
    }
    this.sleeping = this.timers.setTimeout(() => {
      this.sleeping = null;
      this.requestFrame();
    }, sleep);
  }

  /** Ends a sleep: the next frame runs at the next animation frame. */
  wake(): void {
    if (this.sleeping === null) return;
    this.timers.clearTimeout(this.sleeping);
    this.sleeping = null;
    this.requestFrame();
  }

  private requestFrame(): void {
    if (this.frameRequested) return;
    this.frameRequested = true;
    this.timers.requestAnimationFrame((now) => {
      this.frameRequested = false;
      this.frame(now);
    });
  }
}
