/**
 * Benchmark: the figures of carrying the pet, on the real application on a virtual desktop. Prints, asserts
 * nothing. Run: npm run bench:carry
 *   - the silhouette's cost per sample (`costMs` median, `peakCostMs`) at rest and while carried;
 *   - the share of the pet window that catches the mouse at rest (covered cells ÷ 2240) and its complement;
 *   - the drag latency: from the start of an xdotool move to the pet window's new position on the X server;
 *   - the cost of one pick (the hover check runs one every 50 ms while the pointer is over the window);
 *   - the hair's swing while carried: the largest displacement of any hair vertex from its rest place, in
 *     pixels of the pet window (scene units × stage height ÷ 5.6).
 */
import { execFileSync, spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

import { launchMossle } from '../e2e/support/mossleApp';
import { CELLS, PetProbe } from '../e2e/support/petProbe';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor } from '../e2e/support/x11';

function stats(samples: number[], unit = 'ms'): string {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `n=${samples.length} median=${at(0.5).toFixed(2)} ${unit} p90=${at(0.9).toFixed(2)} ${unit} max=${sorted.at(-1)!.toFixed(2)} ${unit}`;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const desktop = await startVirtualDesktop();
const app = await launchMossle(desktop);
const probe = new PetProbe(desktop, app);
const x11 = desktop.x11;

/** `costMs` of every sample the scene takes during `seconds`. */
async function silhouetteCosts(seconds: number, during?: () => Promise<void>): Promise<number[]> {
  const costs: number[] = [];
  let last = -1;
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    const { samples, costMs } = (await probe.scene()).characterProjection;
    if (samples !== last && last !== -1) costs.push(costMs);
    last = samples;
    await (during ? during() : sleep(100));
  }
  return costs;
}

interface WindowRecord {
  /** Monotonic clock, ns (the same clock as process.hrtime). */
  at: bigint;
  x: number;
  y: number;
}

/** Every position change of an X window, as the watcher sees it polling every half millisecond. */
function watchWindow(id: number) {
  const child = spawn('python3', [fileURLToPath(new URL('./windowWatcher.py', import.meta.url)), String(id)], {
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
      const [at, x, y] = line.split(' ');
      records.push({ at: BigInt(at), x: Number(x), y: Number(y) });
    }
  });
  return {
    records,
    last: () => records.at(-1)!,
    /** Milliseconds since the last change. */
    stillFor: () => (records.length ? Number(process.hrtime.bigint() - records.at(-1)!.at) / 1e6 : 0),
    stop: () => child.stdin.end(),
  };
}

try {
  await waitFor(async () => ((await probe.window()).mapState === 'IsViewable' ? true : undefined), 'pet shown', 60_000);
  await probe.settled();
  await sleep(2000);

  // At rest.
  const rest = await silhouetteCosts(20);
  const readout = (await probe.scene()).characterProjection;
  console.log(`silhouette at rest       ${stats(rest)}; peakCostMs so far ${readout.peakCostMs.toFixed(2)} ms; sampledVertices ${readout.sampledVertices}`);
  const covered: number[] = [];
  for (let i = 0; i < 20; i++) {
    covered.push((await probe.maskCells()).size);
    await sleep(250);
  }
  const cells = median(covered);
  console.log(
    `pet window at rest: ${cells} of ${CELLS} cells catch the mouse (${((100 * cells) / CELLS).toFixed(1)} %), ` +
      `${CELLS - cells} click through (${((100 * (CELLS - cells)) / CELLS).toFixed(1)} %); range ${Math.min(...covered)}–${Math.max(...covered)} cells`,
  );

  // One pick, as the hover check and a press run it.
  const body = await probe.characterPoint();
  const window = await probe.window();
  const pickTimes = await app.pet.evaluate<number[]>(`(() => {
    const rect = document.querySelector('canvas').getBoundingClientRect();
    const point = { clientX: rect.left + ${body.x - window.x}, clientY: rect.top + ${body.y - window.y} };
    const times = [];
    for (let i = 0; i < 60; i++) { const t = performance.now(); window.petDebug.pickCharacter(point); times.push(performance.now() - t); }
    return times.slice(10);
  })()`);
  console.log(`pick on the character    ${stats(pickTimes)}`);

  // Lift it, then carry it about while the silhouette is measured.
  await probe.pointAt(body);
  await x11.mouseDown();
  await x11.mouseMove(body.x - 8, body.y);
  await waitFor(async () => ((await probe.scene()).dragging ? true : undefined), 'lifted');
  let cursor = { x: body.x - 8, y: body.y };
  await x11.mouseMove(cursor.x - 200, cursor.y - 150);
  cursor = { x: cursor.x - 200, y: cursor.y - 150 };
  let phase = 0;
  const hairPixels: number[] = [];
  const carried = await silhouetteCosts(15, async () => {
    phase += 1;
    await x11.mouseMove(Math.round(cursor.x + 120 * Math.sin(phase / 6)), Math.round(cursor.y + 40 * Math.cos(phase / 9)));
    const { hair, stageSize } = await probe.scene();
    if (hair) hairPixels.push((hair.maxDisplacement * stageSize[1]) / 5.6);
    await sleep(30);
  });
  console.log(`silhouette while carried ${stats(carried)}; peakCostMs ${(await probe.scene()).characterProjection.peakCostMs.toFixed(2)} ms`);
  console.log(`hair swing while carried (largest vertex displacement) ${stats(hairPixels, 'px')}`);
  await x11.mouseMove(cursor.x, cursor.y);

  // Drag latency: 100 vertical moves of 8 pixels (vertical, so the body does not turn), each from a still window.
  const watcher = watchWindow(app.petWindow);
  const latencies: number[] = [];
  const afterExit: number[] = [];
  for (let i = 0; i < 100; i++) {
    await waitFor(async () => (watcher.stillFor() > 150 ? true : undefined), 'a still window', 10_000);
    const still = watcher.last();
    const dy = i % 2 === 0 ? 8 : -8;
    cursor = { x: cursor.x, y: cursor.y + dy };
    const start = process.hrtime.bigint();
    execFileSync('xdotool', ['mousemove', String(cursor.x), String(cursor.y)], { env: x11.env });
    const exited = process.hrtime.bigint();
    const moved = await waitFor(
      async () => watcher.records.find((r) => r.at > start && (r.y - still.y) * Math.sign(dy) >= 4),
      'the window following the cursor',
      2000,
    );
    latencies.push(Number(moved.at - start) / 1e6);
    afterExit.push(Number(moved.at - exited) / 1e6);
  }
  watcher.stop();
  console.log(`drag latency, xdotool started → window moved on the X server: ${stats(latencies)}`);
  console.log(`drag latency, xdotool done    → window moved on the X server: ${stats(afterExit)}`);
  await x11.mouseUp();
  await probe.settled('standing after the drop');
} finally {
  await app.stop({ removeData: true });
  await desktop.stop();
}
