import type { Timers } from '../desktopPorts';

interface Task {
  id: number;
  at: number;
  callback: () => void;
  every?: number;
}

/** Lets every promise chain queued so far run to its end. */
export function settle(): Promise<void> {
  return new Promise((resolve) => setImmediate(resolve));
}

/**
 * A page clock and timers that move only when a test advances them. Due timers run in time order, and the
 * promise chains they start settle before the next one runs, as in a real event loop.
 */
export class ManualClock implements Timers {
  now = 0;
  private tasks: Task[] = [];
  private nextId = 1;

  readonly clock = (): number => this.now;

  setTimeout(callback: () => void, ms: number): number {
    return this.add(callback, Math.max(0, ms));
  }

  setInterval(callback: () => void, ms: number): number {
    return this.add(callback, Math.max(1, ms), Math.max(1, ms));
  }

  clearTimer(id: number): void {
    this.tasks = this.tasks.filter((task) => task.id !== id);
  }

  /** Moves the clock forward by `ms`, running every timer that falls due on the way. */
  async advance(ms: number): Promise<void> {
    const end = this.now + ms;
    await settle();
    for (;;) {
      const due = this.tasks.filter((task) => task.at <= end).sort((a, b) => a.at - b.at || a.id - b.id)[0];
      if (!due) break;
      this.now = Math.max(this.now, due.at);
      if (due.every) due.at += due.every;
      else this.clearTimer(due.id);
      due.callback();
      await settle();
    }
    this.now = end;
    await settle();
  }

  private add(callback: () => void, delay: number, every?: number): number {
    const id = this.nextId++;
    this.tasks.push({ id, at: this.now + delay, callback, every });
    return id;
  }
}
