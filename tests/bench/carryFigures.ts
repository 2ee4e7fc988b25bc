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
import { launchMossle } from '../e2e/support/mossleApp';
import { CELLS, PetProbe } from '../e2e/support/petProbe';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor } from '../e2e/support/x11';
import { dragLatencies, liftPet } from './support/dragLatency';
import { describeSamples as stats, median } from './support/stats';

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
  let cursor = await liftPet(x11, probe);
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

  // Drag latency: 100 vertical moves of 8 pixels, each from a still window.
  const latency = await dragLatencies(x11, app, cursor, 100);
  console.log(`drag latency, xdotool started → window moved on the X server: ${stats(latency.fromStart)}`);
  console.log(`drag latency, xdotool done    → window moved on the X server: ${stats(latency.fromExit)}`);
  await x11.mouseUp();
  await probe.settled('standing after the drop');
} finally {
  await app.stop({ removeData: true });
  await desktop.stop();
}
