/**
 * Benchmark: command round trips from the pet page to the real host on a virtual desktop, and the host's
 * memory. Prints figures; asserts nothing. Run: npm run bench:host
 */
import { execSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

import { launchMossle, silencePetPage } from '../e2e/support/mossleApp';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import type { Xterm } from '../e2e/support/x11';

function quantiles(samples: number[]): string {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(3);
  return `n=${samples.length} p50=${at(0.5)} ms p90=${at(0.9)} ms p99=${at(0.99)} ms max=${sorted.at(-1)!.toFixed(3)} ms`;
}

/** Resident and peak memory (kB) of a process and its children (the web engine's helpers). */
function memoryOf(rootPid: number): { rss: number; peak: number; processes: number } {
  const pids = [rootPid, ...execSync(`pgrep -P ${rootPid} || true`).toString().split('\n').filter(Boolean).map(Number)];
  for (const pid of [...pids]) {
    pids.push(...execSync(`pgrep -P ${pid} || true`).toString().split('\n').filter(Boolean).map(Number).filter((p) => !pids.includes(p)));
  }
  let rss = 0;
  let peak = 0;
  for (const pid of pids) {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    rss += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
    peak += Number(/VmHWM:\s+(\d+)/.exec(status)?.[1] ?? 0);
  }
  return { rss, peak, processes: pids.length };
}

async function timeCalls(app: Awaited<ReturnType<typeof launchMossle>>, command: string, count: number): Promise<number[]> {
  return app.panel.evaluate<number[]>(`(async () => {
    const times = [];
    for (let i = 0; i < ${count}; i++) {
      const start = performance.now();
      await window.mossleHost.invoke(${JSON.stringify(command)});
      times.push(performance.now() - start);
    }
    return times;
  })()`);
}

const desktop = await startVirtualDesktop();
const app = await launchMossle(desktop);
const xterms: Xterm[] = [];
try {
  await silencePetPage(app);
  await app.pet.evaluate('true');
  // The pet page is the real caller; measure from it.
  (app as { panel: typeof app.pet }).panel = app.pet;
  await app.pet.evaluate(`window.mossleHost.invoke = Object.getPrototypeOf(window.mossleHost).invoke.bind(window.mossleHost); true`);
  await timeCalls(app, 'desktop_snapshot', 200); // warm-up
  console.log('desktop_snapshot   ', quantiles(await timeCalls(app, 'desktop_snapshot', 2000)));
  console.log('window_surfaces (0)', quantiles(await timeCalls(app, 'window_surfaces', 200)));
  for (let i = 0; i < 30; i++) xterms.push(await desktop.x11.openXterm(`bench-${i}`, 20 + (i % 6) * 200, 20 + Math.floor(i / 6) * 140, 30, 6));
  const listed = await app.pet.evaluate<unknown[]>('window.mossleHost.invoke("window_surfaces")');
  console.log(`window_surfaces lists ${listed.length} windows`);
  console.log('window_surfaces(30)', quantiles(await timeCalls(app, 'window_surfaces', 500)));
  console.log('desktop_snapshot   ', quantiles(await timeCalls(app, 'desktop_snapshot', 2000)), '(with 30 windows open)');
  const memory = memoryOf(app.process.pid!);
  console.log(`memory: host + ${memory.processes - 1} web engine processes: rss ${(memory.rss / 1024).toFixed(1)} MiB, peak ${(memory.peak / 1024).toFixed(1)} MiB`);
  const host = memoryOf(app.process.pid!);
  const own = readFileSync(`/proc/${app.process.pid}/status`, 'utf8');
  console.log(`host process alone: rss ${(Number(/VmRSS:\s+(\d+)/.exec(own)![1]) / 1024).toFixed(1)} MiB, peak ${(Number(/VmHWM:\s+(\d+)/.exec(own)![1]) / 1024).toFixed(1)} MiB (${host.processes} processes)`);
} finally {
  for (const x of xterms) x.close();
  await app.stop({ removeData: true });
  await desktop.stop();
}
