import type { Timers } from './desktopPorts';

/** Cycles start this many milliseconds apart, counted from the start of the previous one, while anything happens. */
export const POLL_PERIOD_MS = 16;

export interface PollLoopOptions {
  cycle: () => Promise<void>;
  clock: () => number;
  timers: Timers;
  onError: (error: unknown) => void;
  /** Milliseconds from the start of one cycle to the start of the next, asked after every cycle; 16 by default. */
  period?: () => number;
}

export interface PollLoop {
  /** Starts the next cycle now instead of at its time (or right after the cycle that is running). */
  wake(): void;
}

/**
 * Runs `cycle` now and then again and again, one at a time: `period` milliseconds start to start (about every
 * 16 ms by default), at once when a cycle took longer or the loop is woken. A failing cycle is reported and
 * the loop goes on.
 */
export function startPollLoop({ cycle, clock, timers, onError, period = () => POLL_PERIOD_MS }: PollLoopOptions): PollLoop {
  let running = false;
  let wokenWhileRunning = false;
  // Each scheduled start carries the number of the schedule it belongs to; a wake makes older ones stale.
  let schedule = 0;
  const run = async (): Promise<void> => {
    running = true;
    wokenWhileRunning = false;
    const start = clock();
    try {
      await cycle();
    } catch (error) {
      onError(error);
    }
    running = false;
    const mine = ++schedule;
    const delay = wokenWhileRunning ? 0 : Math.max(0, period() - (clock() - start));
    timers.setTimeout(() => {
      if (mine === schedule) void run();
    }, delay);
  };
  void run();
  return {
    wake() {
      if (running) {
        wokenWhileRunning = true;
        return;
      }
      const mine = ++schedule;
      timers.setTimeout(() => {
        if (mine === schedule) void run();
      }, 0);
    },
  };
}
