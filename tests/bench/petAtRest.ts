/**
 * Benchmark: the running pet at rest on a virtual desktop (software rendering under Xvfb): start-up time to
 * a visible window, frame interval, CPU use and memory of the host and its web engine processes.
 * Prints figures; asserts nothing. Run: npm run bench:rest
 */
import { launchMossle } from '../e2e/support/mossleApp';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor } from '../e2e/support/x11';
import { cpuTicks, processKind, processTree, rssKiB, TICKS_PER_SECOND } from './processCpu';

const desktop = await startVirtualDesktop();
const started = Date.now();
const app = await launchMossle(desktop);
try {
  await waitFor(async () => ((await desktop.x11.windowInfo(app.petWindow)).mapState === 'IsViewable' ? true : undefined), 'shown', 60_000);
  console.log(`start-up to a visible pet window: ${Date.now() - started} ms`);
  await waitFor(async () => ((await app.pet.evaluate<{ mode: string }>('window.desktopWorld.snapshot()')).mode === 'idle' ? true : undefined), 'idle');
  await sleep(3000);

  const frames = await app.pet.evaluate<number[]>(`new Promise((resolve) => {
    const times = [];
    let last = performance.now();
    const end = last + 5000;
    const step = (now) => { times.push(now - last); last = now; if (now < end) requestAnimationFrame(step); else resolve(times); };
    requestAnimationFrame(step);
  })`);
  const sorted = [...frames].sort((a, b) => a - b);
  console.log(`frame interval at rest: median ${sorted[sorted.length >> 1].toFixed(1)} ms, p90 ${sorted[Math.floor(sorted.length * 0.9)].toFixed(1)} ms (${(frames.length / 5).toFixed(1)} frames/s)`);

  const pids = processTree(app.process.pid!);
  const before = new Map(pids.map((p) => [p, cpuTicks(p)]));
  const seconds = 20;
  await sleep(seconds * 1000);
  let total = 0;
  for (const pid of pids) {
    const used = (cpuTicks(pid) - before.get(pid)!) / TICKS_PER_SECOND / seconds;
    total += used;
    console.log(`  ${processKind(pid).padEnd(10)} pid ${pid}: CPU ${(used * 100).toFixed(1)} % of one core, RSS ${(rssKiB(pid) / 1024).toFixed(1)} MiB`);
  }
  const memory = pids.reduce((sum, p) => sum + rssKiB(p), 0);
  console.log(`at rest over ${seconds} s: CPU ${(total * 100).toFixed(1)} % of one core in all; RSS ${(memory / 1024).toFixed(1)} MiB in all`);
} finally {
  await app.stop({ removeData: true });
  await desktop.stop();
}
