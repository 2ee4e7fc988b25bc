/**
 * Every position change of X windows as the X server reports it, from windowWatcher.py polling every half
 * millisecond: the judge of latency figures, where starting xwininfo for each look would cost milliseconds.
 */
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

import { waitFor, type X11 } from '../../e2e/support/x11';

export interface WindowRecord {
  /** Monotonic clock, ns (the same clock as process.hrtime). */
  at: bigint;
  /** The watched window's index in the order given to `watchWindows`. */
  window: number;
  x: number;
  y: number;
}

export interface WindowWatch {
  records: WindowRecord[];
  /** The last record of one window. */
  last(window?: number): WindowRecord | undefined;
  /** Milliseconds since the last change of any watched window. */
  stillFor(): number;
  stop(): void;
}

/** Watches the top-left corners of the given windows. */
export async function watchWindows(x11: X11, ids: number[]): Promise<WindowWatch> {
  const script = fileURLToPath(new URL('../windowWatcher.py', import.meta.url));
  const child = spawn('python3', [script, ...ids.map(String)], {
    env: x11.env,
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const records: WindowRecord[] = [];
  let buffer = '';
  child.stdout.on('data', (chunk) => {
    buffer += chunk;
    const lines = buffer.split('\n');
    buffer = lines.pop()!;
    for (const line of lines) {
      const [at, window, x, y] = line.split(' ');
      records.push({ at: BigInt(at), window: Number(window), x: Number(x), y: Number(y) });
    }
  });
  let exited = false;
  child.on('exit', () => (exited = true));
  const watch: WindowWatch = {
    records,
    last: (window = 0) => [...records].reverse().find((r) => r.window === window),
    stillFor: () => (records.length ? Number(process.hrtime.bigint() - records.at(-1)!.at) / 1e6 : 0),
    stop: () => child.stdin.end(),
  };
  // The watcher reports every window's position at once: from then on it sees every change.
  await waitFor(async () => {
    if (exited) throw new Error('the window watcher ended');
    return ids.every((_, index) => watch.last(index)) ? true : undefined;
  }, 'the window watcher').catch((error) => {
    watch.stop();
    throw error;
  });
  return watch;
}
