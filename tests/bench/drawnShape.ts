/**
 * Benchmark: the pet without a compositing manager, cut to the character as drawn. Per size: how many shapes
 * the page reads and sends while the pet stands and while it walks, what reading one costs the page, how large
 * a shape is, the host's `set_pet_shape` round trip, and the CPU of the whole process tree, against the same
 * desktop with xcompmgr running (no shape read at all). Prints figures; asserts nothing.
 * Run: npm run bench:shape
 */
import { spawn } from 'node:child_process';

import { launchMossle, type MossleApp } from '../e2e/support/mossleApp';
import { PetProbe } from '../e2e/support/petProbe';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor } from '../e2e/support/x11';
import { describeSamples, median } from './support/stats';
import { TreeMeter } from './support/processFigures';

const SIZES = [320, 800, 1600];
const SECONDS = 8;

interface Stats {
  samples: number;
  sent: number;
  costMs: number;
  rects: number[] | null;
}

const stats = (app: MossleApp) => app.pet.evaluate<Stats | null>('window.petDrawnShape ? { ...window.petDrawnShape } : null');

async function command(app: MossleApp, pet: Record<string, unknown>) {
  const answer = await app.panel.invoke('pet_command', { command: pet });
  if (!answer.ok) throw new Error(`pet_command refused: ${JSON.stringify(answer)}`);
}

/** Over `SECONDS`: the shapes read and sent, each read's cost as the page measured it, the tree's CPU. */
const framesDrawn = (app: MossleApp) =>
  app.pet.evaluate<number>('(() => { const d = window.petDebug.getState().framesDrawn; return d.whole + d.facePart; })()');

async function measure(app: MossleApp) {
  const meter = new TreeMeter(app.process.pid!);
  const first = await stats(app);
  const framesBefore = await framesDrawn(app);
  const costs: number[] = [];
  const sizes: number[] = [];
  let last = first;
  meter.start();
  const end = performance.now() + SECONDS * 1000;
  while (performance.now() < end) {
    await sleep(50);
    const now = await stats(app);
    if (now && last && now.samples !== last.samples) {
      costs.push(now.costMs);
      if (now.rects) sizes.push(now.rects.length / 4);
    }
    last = now;
  }
  const use = meter.finish();
  const frames = (await framesDrawn(app)) - framesBefore;
  return {
    framesPerSecond: frames / use.seconds,
    perSecond: first && last ? (last.samples - first.samples) / use.seconds : 0,
    sentPerSecond: first && last ? (last.sent - first.sent) / use.seconds : 0,
    costs,
    rects: sizes,
    cpu: use.cpu,
  };
}

async function roundTrips(app: MossleApp, rects: number[]): Promise<number[]> {
  return app.pet.evaluate<number[]>(`(async () => {
    const rects = ${JSON.stringify(rects)};
    const times = [];
    for (let i = 0; i < 100; i++) {
      const start = performance.now();
      await window.mossleHost.invoke('set_pet_shape', { rects });
      times.push(performance.now() - start);
    }
    return times;
  })()`);
}

const desktop = await startVirtualDesktop({ compositor: false });
const app = await launchMossle(desktop);
const probe = new PetProbe(desktop, app);
let compositor: ReturnType<typeof spawn> | null = null;
try {
  await probe.shown();
  const rows: string[] = [];
  const cpu: Record<string, number> = {};
  for (const width of SIZES) {
    await command(app, { type: 'size', width });
    await waitFor(async () => ((await probe.window()).width === width ? true : undefined), `the pet at ${width}`);
    await probe.settled();
    const rest = await measure(app);
    await command(app, { type: 'action', action: 'walk' });
    const walking = await measure(app);
    await command(app, { type: 'action', action: 'breath' });
    const shape = (await stats(app))?.rects ?? [];
    const trips = await roundTrips(app, shape);
    cpu[`${width} rest`] = rest.cpu;
    cpu[`${width} walking`] = walking.cpu;
    rows.push(
      `width ${width}: at rest ${rest.perSecond.toFixed(1)} reads/s (${rest.sentPerSecond.toFixed(1)} sent), walking ${walking.perSecond.toFixed(1)} reads/s (${walking.sentPerSecond.toFixed(1)} sent)`,
      `  page cost of a read: at rest ${describeSamples(rest.costs)}; walking ${describeSamples(walking.costs)}`,
      `  shape: median ${median([...rest.rects, ...walking.rects])} rectangles, ${JSON.stringify(shape).length} bytes of JSON; set_pet_shape round trip ${describeSamples(trips)}`,
      `  CPU of the tree: at rest ${(rest.cpu * 100).toFixed(1)} %, walking ${(walking.cpu * 100).toFixed(1)} % of a core; frames drawn per second at rest ${rest.framesPerSecond.toFixed(1)}, walking ${walking.framesPerSecond.toFixed(1)}`,
    );
    await probe.settled();
  }
  // The same pet with a compositing manager: nothing is read.
  compositor = spawn('xcompmgr', [], { env: desktop.x11.env, stdio: 'ignore' });
  await waitFor(() => app.pet.evaluate<boolean>('!window.desktopPet.drawnShape.wanted()').then((done) => done || undefined), 'the shape no longer wanted');
  for (const width of SIZES) {
    await command(app, { type: 'size', width });
    await waitFor(async () => ((await probe.window()).width === width ? true : undefined), `the pet at ${width}`);
    await probe.settled();
    const rest = await measure(app);
    await command(app, { type: 'action', action: 'walk' });
    const walking = await measure(app);
    await command(app, { type: 'action', action: 'breath' });
    rows.push(
      `width ${width} with xcompmgr (no shape): CPU at rest ${(rest.cpu * 100).toFixed(1)} % (shaped / composited ${(cpu[`${width} rest`] / rest.cpu).toFixed(2)}), ` +
        `walking ${(walking.cpu * 100).toFixed(1)} % (ratio ${(cpu[`${width} walking`] / walking.cpu).toFixed(2)}); ` +
        `frames drawn per second at rest ${rest.framesPerSecond.toFixed(1)}, walking ${walking.framesPerSecond.toFixed(1)}`,
    );
    await probe.settled();
  }
  for (const row of rows) console.log(row);
} finally {
  compositor?.kill('SIGTERM');
  await app.stop({ removeData: true });
  await desktop.stop();
}
