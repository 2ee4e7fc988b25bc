/**
 * Benchmark: command round trips from the pet page to the real host on a virtual desktop, and the host's
 * memory. Prints figures; asserts nothing. Run: npm run bench:host
 */
import { readFileSync } from 'node:fs';

import { launchMossle, silencePetPage } from '../e2e/support/mossleApp';
import { applicationOf } from '../e2e/support/processes';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import type { Xterm } from '../e2e/support/x11';
import { processTree } from './processCpu';
import { processRole, pssMiB } from './support/processFigures';

function quantiles(samples: number[]): string {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(3);
  return `n=${samples.length} p50=${at(0.5)} ms p90=${at(0.9)} ms p99=${at(0.99)} ms max=${sorted.at(-1)!.toFixed(3)} ms`;
}

interface Memory {
  /** Resident and peak resident memory, MiB. */
  rss: number;
  peak: number;
  /** Proportional set size, MiB: what the processes share counted once in all. */
  pss: number;
  processes: number;
}

/**
 * The memory of processes added up. The web engine's renderers are the zygote's grandchildren, so the whole
 * tree is walked, not only the children.
 */
function memoryOf(pids: number[]): Memory {
  let rss = 0;
  let peak = 0;
  let pss = 0;
  for (const pid of pids) {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    rss += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0) / 1024;
    peak += Number(/VmHWM:\s+(\d+)/.exec(status)?.[1] ?? 0) / 1024;
    pss += pssMiB(pid);
  }
  return { rss, peak, pss, processes: pids.length };
}

const describeMemory = (m: Memory) => `rss ${m.rss.toFixed(1)} MiB, peak ${m.peak.toFixed(1)} MiB, pss ${m.pss.toFixed(1)} MiB`;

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
  // The process started is the supervisor; the host is its child, and the web engine's processes the host's.
  const supervisor = app.process.pid!;
  const host = applicationOf(supervisor);
  if (!host) throw new Error('the host process was not found under the supervisor');
  const engine = processTree(host).filter((pid) => pid !== host);
  const whole = memoryOf([host, ...engine]);
  console.log(`memory: host + ${whole.processes - 1} web engine processes: ${describeMemory(whole)}`);
  console.log(`host process alone: ${describeMemory(memoryOf([host]))}`);
  console.log(`web engine processes: ${engine.map((pid) => `${processRole(pid)} ${memoryOf([pid]).pss.toFixed(1)}`).join(', ')} MiB pss`);
  console.log(`supervisor: ${describeMemory(memoryOf([supervisor]))}`);
} finally {
  for (const x of xterms) x.close();
  await app.stop({ removeData: true });
  await desktop.stop();
}
