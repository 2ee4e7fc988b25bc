/** A stalled page resumes with one time step of this length, seconds, instead of jumping. */
export const MAX_FRAME_SECONDS = 0.05;
/**
 * A gap between two updates longer than this, seconds, is a stall (the page held up, the machine busy), not a
 * slow frame rate. Shorter gaps count in full, so every clock keeps real time at any frame rate, and when the
 * pose is updated only for the frames drawn at rest.
 */
export const STALL_SECONDS = 1;
/** The longest step the pose and physics take at once (the hair spring integrates up to 0.15 s), seconds. */
export const MAX_STEP_SECONDS = 0.15;

export interface FrameTimes {
  /** Seconds since the previous update, unclamped (wall-clock counters use it). */
  rawDelta: number;
  /** The same, or 0.05 s after a stall (animation and physics use it). */
  delta: number;
}

/** Time steps between updates of the scene, from the animation frames' time stamps (milliseconds). */
export class FrameClock {
  private previous: number;

  constructor(start: number) {
    this.previous = start;
  }

  tick(now: number): FrameTimes {
    const rawDelta = Math.max(0, (now - this.previous) / 1000);
    this.previous = now;
    return { rawDelta, delta: rawDelta > STALL_SECONDS ? MAX_FRAME_SECONDS : rawDelta };
  }
}

/** One update's times as equal steps of at most `MAX_STEP_SECONDS` each, adding up to the same. */
export function frameSteps(times: FrameTimes): FrameTimes[] {
  const count = Math.max(1, Math.ceil(times.delta / MAX_STEP_SECONDS - 1e-9));
  if (count === 1) return [times];
  return Array.from({ length: count }, () => ({ rawDelta: times.rawDelta / count, delta: times.delta / count }));
}
