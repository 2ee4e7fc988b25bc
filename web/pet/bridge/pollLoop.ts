import type { Timers } from './desktopPorts';

/** Cycles start this many milliseconds apart, counted from the start of the previous one. */
export const POLL_PERIOD_MS = 16;

export interface PollLoopOptions {
  cycle: () => Promise<void>;
  clock: () => number;
  timers: Timers;
  onError: (error: unknown) => void;
}

/**
 * Runs `cycle` now and then again and again, one at a time: about every 16 ms start to start, at once when a
 * cycle took longer. A failing cycle is reported and the loop goes on.
 */
export function startPollLoop({ cycle, clock, timers, onError }: PollLoopOptions): void {
  const run = async (): Promise<void> => {
    const start = clock();
    try {
      await cycle();
    } catch (error) {
      onError(error);
    }
    timers.setTimeout(() => void run(), Math.max(0, POLL_PERIOD_MS - (clock() - start)));
  };
  void run();
}
