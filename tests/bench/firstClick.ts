/**
 * Benchmark: the first click on the character at rest, on the real application on a virtual desktop (software
 * rendering under Xvfb). Prints figures; asserts nothing.
 *
 *   npm run bench:click                         the working tree's build alone
 *   npm run bench:click -- --compare [revision] main (or the revision) built in a temporary folder, run side by
 *                                               side with the working tree's build, with the ratios
 *   options: --clicks N (default 20), --rest-seconds N (rest before each click, default 3)
 *
 * Each click starts from a pet at rest with the pointer away from it for a while (the page's poll slowed, the
 * pet drawing its rest frames), as a user's first click would:
 *   - arrival: from the pointer's move over the character (XTest, in the server) until the X server routes a
 *     press there to the pet window rather than to what lies behind it (the click-through decision);
 *   - press: from the press (in the server) until the pet page receives it (its pointerdown, stamped with the
 *     wall clock like the press itself; the gesture's own read-outs differ between revisions).
 */
import { execFile } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { launchMossle, type MossleApp } from '../e2e/support/mossleApp';
import { PetProbe } from '../e2e/support/petProbe';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor, type X11 } from '../e2e/support/x11';
import { buildsFromArguments, launchSettings, numberOption, type BenchBuild } from './support/benchBuilds';
import { measureSideBySide, printComparison, type FigureRow } from './support/comparison';
import { median, quantile } from './support/stats';

const ARRIVAL_TOOL = fileURLToPath(new URL('./pointerArrival.py', import.meta.url));
const run = promisify(execFile);

interface ClickFigures {
  build: BenchBuild;
  arrivalMs: number[];
  pressMs: number[];
  /** Clicks whose point the pet window did not take within 2 s. */
  missed: number;
}

/** Moves over the character and presses once routed; the button stays down. */
async function arriveAndPress(x11: X11, app: MossleApp, x: number, y: number): Promise<{ arrivalMs: number; pressedAt: bigint } | null> {
  const { stdout } = await run('python3', [ARRIVAL_TOOL, String(app.petWindow), String(x), String(y)], { env: x11.env, timeout: 20_000 });
  const [arrival, pressed] = stdout.trim().split(' ');
  return Number(arrival) < 0 ? null : { arrivalMs: Number(arrival), pressedAt: BigInt(pressed) };
}

/** Stamps the next press the page receives with the wall clock (the pointer tool stamps its press the same way). */
function stampNextPress(app: MossleApp): Promise<unknown> {
  return app.pet.evaluate(`(() => {
    window.__benchPress = null;
    window.addEventListener('pointerdown', () => { window.__benchPress = performance.timeOrigin + performance.now(); }, { capture: true, once: true });
    return true;
  })()`);
}

/** Waits until the page has received the press; answers its wall-clock time in ms. */
async function pressReceived(app: MossleApp): Promise<number> {
  for (const limit = Date.now() + 10_000; Date.now() < limit; ) {
    const at = await app.pet.evaluate<number | null>('window.__benchPress');
    if (at !== null) return at;
  }
  throw new Error('the page never received the press');
}

async function measure(build: BenchBuild, options: { clicks: number; restSeconds: number }): Promise<ClickFigures> {
  const desktop = await startVirtualDesktop();
  let app: MossleApp | undefined;
  try {
    const x11 = desktop.x11;
    app = await launchMossle(desktop, launchSettings(build));
    const probe = new PetProbe(desktop, app);
    await waitFor(async () => ((await probe.window()).mapState === 'IsViewable' ? true : undefined), 'pet shown', 60_000);
    const figures: ClickFigures = { build, arrivalMs: [], pressMs: [], missed: 0 };
    for (let i = 0; i < options.clicks; i++) {
      await probe.settled('standing at rest', 120_000);
      await x11.mouseMove(5, 5);
      const body = await probe.characterPoint();
      await sleep(options.restSeconds * 1000);
      await stampNextPress(app);
      const arrived = await arriveAndPress(x11, app, body.x, body.y);
      if (!arrived) {
        figures.missed++;
        continue;
      }
      const received = await pressReceived(app);
      await x11.mouseUp();
      figures.arrivalMs.push(arrived.arrivalMs);
      figures.pressMs.push(received - Number(arrived.pressedAt) / 1e6);
      await waitFor(async () => ((await probe.controller()).mode !== 'drag' ? true : undefined), 'the click ended', 30_000);
    }
    return figures;
  } finally {
    await app?.stop({ removeData: true });
    await desktop.stop();
  }
}

export async function main(args: string[]): Promise<void> {
  const builds = buildsFromArguments(args);
  const options = { clicks: numberOption(args, '--clicks', 20), restSeconds: numberOption(args, '--rest-seconds', 3) };
  const runs = await measureSideBySide(builds, (build) => measure(build, options));
  const rows: FigureRow<ClickFigures>[] = [
    ['pointer over the character → press routed to the pet, median ms', (r) => median(r.arrivalMs), 1],
    ['  p90 ms', (r) => quantile(r.arrivalMs, 0.9), 1],
    ['press → the page received it, median ms', (r) => median(r.pressMs), 1],
    ['  p90 ms', (r) => quantile(r.pressMs, 0.9), 1],
    ['first click in all (arrival + press), median ms', (r) => median(r.arrivalMs.map((a, i) => a + r.pressMs[i])), 1],
    ['clicks the pet window did not take within 2 s', (r) => r.missed, 0],
  ];
  printComparison(runs.map((r) => r.build.label), runs, rows);
  for (const r of runs) console.log(`${r.build.label}${r.build.commit ? ` at ${r.build.commit.slice(0, 12)}` : ''}: ${r.arrivalMs.length} clicks measured`);
}
