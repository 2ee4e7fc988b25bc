/** Clamp of the animation and physics time step: a stalled page resumes without a jump. */
export const MAX_FRAME_SECONDS = 0.05;

export interface FrameTimes {
  /** Seconds since the previous frame, unclamped (wall-clock counters use it). */
  rawDelta: number;
  /** The same, at most 0.05 s (animation and physics use it). */
  delta: number;
}

/** Frame time steps from the animation frames' time stamps (milliseconds). */
export class FrameClock {
  private previous: number;

  constructor(start: number) {
    this.previous = start;
  }

  tick(now: number): FrameTimes {
    const rawDelta = Math.max(0, (now - this.previous) / 1000);
    this.previous = now;
    return { rawDelta, delta: Math.min(rawDelta, MAX_FRAME_SECONDS) };
  }
}
