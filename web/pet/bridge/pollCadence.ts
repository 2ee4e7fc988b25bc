/**
 * How often the pet page asks the host for a desktop snapshot. While anything happens every 16 ms; once the
 * host reports desktop changes itself (it then also decides click-through as the pointer moves), the poll
 * slows down while nothing happens, and almost stops while a full-screen window hides the pet.
 */
export const PollPeriods = Object.freeze({
  /** Something moves or is about to: walking, falling, carried, a command, a window list change. */
  active: 16,
  /**
   * Following the mouse with the pointer still. Each poll in this mode sends the scene a "lookPointer", whose
   * head look drops a target older than 1,000 ms: ten per second keep it well alive.
   */
  lookingStill: 100,
  /** Standing still, nothing happening. */
  rest: 250,
  /** The same with the animation paused: the controller takes no step of its own, so nothing waits on a poll. */
  paused: 1000,
  /** Hidden behind a full-screen window. */
  covered: 1000,
});

/** Polling stays fast this long after the last thing that happened, milliseconds. */
export const ACTIVE_LINGER_MS = 1000;

export interface PollSignals {
  /** The host reports pointer motion and window changes. */
  watched: boolean;
  /** The controller moves or must be ticked closely: not ready, walking, falling, landing, dragged, resizing. */
  busy: boolean;
  /** A full-screen window hides the pet. */
  covered: boolean;
  followingMouse: boolean;
  /** The animation is paused (the pet holds still). */
  paused: boolean;
  /** Milliseconds since something last happened (window moved, pointer moved while followed, window list, command). */
  sinceActivity: number;
}

/** Milliseconds from the start of one poll to the start of the next. */
export function pollPeriod(signals: PollSignals): number {
  if (!signals.watched || signals.busy) return PollPeriods.active;
  if (signals.covered) return PollPeriods.covered;
  if (signals.sinceActivity < ACTIVE_LINGER_MS) return PollPeriods.active;
  if (signals.followingMouse) return PollPeriods.lookingStill;
  return signals.paused ? PollPeriods.paused : PollPeriods.rest;
}
