/** The controller's time steps for the time that passed between two polls. */

/** Longest step the controller takes, seconds: its fall and walk integrate well below this. */
export const MAX_TICK_SECONDS = 0.05;
/**
 * A gap longer than this is a stall (a busy machine, the page held up), not a slow poll: it counts as one
 * step of `MAX_TICK_SECONDS`, so the character resumes without a jump. Longer than any poll period.
 */
export const STALL_SECONDS = 1.5;

/**
 * Equal steps of at most 0.05 s that add up to the gap, so the controller's clock keeps real time however
 * seldom it is ticked; a stall gives a single 0.05 s step; no time gives no step.
 */
export function tickSteps(gapSeconds: number): number[] {
  if (!(gapSeconds > 0)) return [];
  if (gapSeconds > STALL_SECONDS) return [MAX_TICK_SECONDS];
  const count = Math.ceil(gapSeconds / MAX_TICK_SECONDS - 1e-9);
  return Array.from({ length: count }, () => gapSeconds / count);
}
