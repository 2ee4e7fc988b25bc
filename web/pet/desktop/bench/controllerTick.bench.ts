/**
 * Cost of one desktop controller step with 0, 10, 50 and 100 other windows, and of a return search over four
 * displays. Run with `npm run bench:desktop`; prints medians in microseconds.
 */
import { BodyRegion } from '../bodyRegion';
import { DesktopController } from '../desktopController';
import type { DisplayInfo, WindowSurface } from '../desktopRecords';

const SAMPLES = 4000;
const WARM_UP = 1000;
const DT = 0.016;

/** Deterministic pseudo-random numbers (a linear congruential generator), so every run measures the same desktop. */
function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function display(id: number, x: number, y = 0): DisplayInfo {
  const bounds = { x, y, width: 1920, height: 1080 };
  return { id, bounds, workArea: { ...bounds, y: y + 25, height: 1055 }, scale: 1 };
}

function scatteredWindows(count: number, random: () => number): WindowSurface[] {
  return Array.from({ length: count }, (_, index) => ({
    id: `mac-${index}`,
    x: Math.round(random() * 1700 - 100),
    y: Math.round(random() * 900 + 60),
    width: Math.round(300 + random() * 600),
    height: Math.round(200 + random() * 500),
  }));
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** Median microseconds of `step`, timed one call at a time after a warm-up; `prepare` runs untimed before each. */
function measure(step: () => void, prepare: () => void = () => undefined): number {
  for (let i = 0; i < WARM_UP; i += 1) {
    prepare();
    step();
  }
  const samples: number[] = [];
  for (let i = 0; i < SAMPLES; i += 1) {
    prepare();
    const start = process.hrtime.bigint();
    step();
    samples.push(Number(process.hrtime.bigint() - start) / 1000);
  }
  return median(samples);
}

/** A character walking along the display floor among the windows (turning at the screen edges). */
function walkingTick(windows: WindowSurface[]): number {
  const controller = new DesktopController({ displays: [display(0, 0)], position: { x: 800, y: 1080 - 440 }, random: seeded(7) });
  controller.setWindows(windows);
  controller.start();
  controller.tick(2);
  return measure(
    () => controller.tick(DT),
    () => {
      if (controller.mode !== 'walk') controller.startWalk(1, 1e9);
    },
  );
}

/** A character falling from the top of the screen through the windows' top edges. */
function fallingTick(windows: WindowSurface[]): number {
  const controller = new DesktopController({ displays: [display(0, 0)], position: { x: 800, y: -300 }, random: seeded(7) });
  controller.setWindows(windows);
  controller.start();
  return measure(
    () => controller.tick(DT),
    () => {
      if (controller.mode !== 'fall') {
        controller.setGravityEnabled(false);
        controller.dragTo(800, -300);
        controller.setGravityEnabled(true);
      }
    },
  );
}

const rows: string[] = [];
for (const count of [0, 10, 50, 100]) {
  const windows = scatteredWindows(count, seeded(42 + count));
  rows.push(`tick, ${String(count).padStart(3)} windows: walking ${walkingTick(windows).toFixed(1).padStart(7)} µs   falling ${fallingTick(windows).toFixed(1).padStart(7)} µs`);
}

const region = new BodyRegion();
const fourDisplays = [display(0, 0), display(1, 1920), display(2, 0, 1080), display(3, 1920, 1080)];
// Left of every display: the first test fails, so all four displays are searched (1 + 4 × 25 fraction calls).
const returnMicros = measure(() => {
  region.returnX(-300, 500, 360, 440, fourDisplays);
});
rows.push(`returnX, 4 displays:         ${returnMicros.toFixed(1).padStart(7)} µs`);

console.log(`median of ${SAMPLES} timed calls each (node ${process.version})`);
for (const row of rows) console.log(row);
