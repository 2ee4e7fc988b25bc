/**
 * How often the scene redraws its picture. While anything moves on screen (walking, falling, being carried,
 * an action playing, the head turning towards what it follows, a blink) every animation frame is drawn. At
 * rest — breathing in place in the pet window — the pose is updated and drawn at most `REST_FRAMES_PER_SECOND`
 * times a second, and the page sleeps in between: breathing changes the picture by a fraction of a pixel per
 * frame, while drawing is most of the pet's CPU cost (all of it on machines that render WebGL in software).
 */
export const REST_FRAMES_PER_SECOND = 10;

/**
 * With the animation paused at rest nothing moves the pose: only a blink of the eyes' own, which is due at a
 * known time, or something that wakes the page (the pointer followed, a command, the window moving) changes the
 * picture. The page then sleeps until the next blink, and at most this long, instead of advancing a pose that
 * does not move ten times a second.
 */
export const HELD_WAKE_MS = 1000;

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

/**
 * Milliseconds until the next frame, or null for the next animation frame: at rest the next rest frame; with
 * the pose held as well, the next blink (`secondsToBlink`) or `HELD_WAKE_MS`, whichever comes first, but never
 * before the next rest frame.
 */
export function nextFrameDelay(state: { resting: boolean; held: boolean; restFrameInMs: number; secondsToBlink: number }): number | null {
  if (!state.resting) return null;
  if (!state.held) return state.restFrameInMs;
  return Math.max(state.restFrameInMs, Math.min(HELD_WAKE_MS, state.secondsToBlink * 1000));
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
