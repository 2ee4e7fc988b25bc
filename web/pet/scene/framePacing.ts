/**
 * How often the scene redraws its picture. While anything moves on screen (walking, falling, being carried,
 * an action playing, the head turning towards what it follows, a blink) every animation frame is drawn. At
 * rest — breathing in place in the pet window — the pose is updated and drawn at most `REST_FRAMES_PER_SECOND`
 * times a second, and the page sleeps in between: breathing changes the picture by a fraction of a pixel per
 * frame, while drawing is most of the pet's CPU cost (all of it on machines that render WebGL in software).
 */
export const REST_FRAMES_PER_SECOND = 10;

/** Seconds the window must have stood still before the hair counts as settled. */
export const SETTLE_SECONDS = 1.5;

export interface RestSignals {
  desktop: boolean;
  mode: string;
  paused: boolean;
  dragging: boolean;
  gestureActive: boolean;
  liftWeight: number;
  /** The head is still turning towards its look target (a head that has arrived may rest, turned or not). */
  headTurning: boolean;
  /** A blink is playing, or ended this frame. */
  blinking: boolean;
  secondsSinceWindowMoved: number;
}

/** True when nothing but breathing moves the picture. */
export function isResting(signals: RestSignals): boolean {
  if (!signals.desktop || signals.dragging || signals.gestureActive || signals.headTurning || signals.blinking) return false;
  if (signals.liftWeight > 0.001 || signals.secondsSinceWindowMoved < SETTLE_SECONDS) return false;
  return signals.paused || signals.mode === 'breath';
}

export class FramePacer {
  private lastDrawn = Number.NEGATIVE_INFINITY;

  constructor(private readonly restIntervalMs = 1000 / REST_FRAMES_PER_SECOND) {}

  /** Milliseconds from `now` until a frame at rest is due. */
  untilRestFrame(now: number): number {
    return Math.max(0, this.lastDrawn + this.restIntervalMs - 8 - now);
  }

  /** Whether the frame at `now` (ms) is due: its pose is advanced (at rest, `RestDrawGate` decides on drawing it). */
  isDue(now: number, resting: boolean): boolean {
    // Half a frame of slack, so a 60 Hz display keeps an even rhythm at rest instead of drifting.
    if (resting && now - this.lastDrawn < this.restIntervalMs - 8) return false;
    this.lastDrawn = now;
    return true;
  }
}
