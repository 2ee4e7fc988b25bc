/**
 * Benchmark: the pet riding a window that moves. Prints figures; asserts nothing.
 *
 *   npm run bench:riding                         the working tree's build alone
 *   npm run bench:riding -- --compare [revision] main (or the revision) side by side with the working tree
 *   options: --speed N (pixels per second, default 300), --distance N (pixels, default 300), --rounds N (default 3),
 *            --sideways (the xterm moves right and left again instead of down and up)
 *
 * The pet is carried onto an xterm's title bar; then xdotool moves the xterm down and up again (or right and
 * left) at a steady speed, and the X server is sampled every half millisecond: the distance between the xterm
 * frame's top edge (the line the pet stands on) and the pet's feet (the window's top plus 0.9375 of its height),
 * median and p90, while the window moves; moving sideways, also how far the pet lags behind the place it held
 * on the xterm.
 */
import { launchMossle, type MossleApp } from '../e2e/support/mossleApp';
import { PetProbe } from '../e2e/support/petProbe';
import { GLIDE_STEP_SECONDS, glideSteps, glideWindow } from '../e2e/support/windowGlide';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor, type X11, type Xterm } from '../e2e/support/x11';
import { buildsFromArguments, launchSettings, numberOption, type BenchBuild } from './support/benchBuilds';
import { measureSideBySide, printComparison, type FigureRow } from './support/comparison';
import { liftPet } from './support/dragLatency';
import { median, quantile } from './support/stats';
import { watchWindows, type WindowRecord } from './support/windowWatch';

/** Where the feet are in the pet window, as a fraction of its height from the top. */
const FEET_RATIO = 0.5 + 2.45 / 5.6;
const XTERM = { x: 300, y: 420, columns: 80, rows: 5 } as const;

interface RidingFigures {
  build: BenchBuild;
  /** |distance| samples while the window moves down and up, pixels. */
  down: number[];
  up: number[];
  /** Signed distances (positive: the feet above the edge), for the direction of the error. */
  signedDown: number[];
  /** |shift| of the pet against the xterm from where it stood on it, while the window moves, pixels. */
  lag: number[];
  /** The speed the window really moved at, pixels per second. */
  speed: number;
}

/** Carries the pet and lets it go above the xterm's top edge; resolves once it stands on the xterm. */
async function putOnXterm(x11: X11, probe: PetProbe, xterm: Xterm): Promise<void> {
  const surface = `window:x11-${xterm.id}`;
  for (let attempt = 0; attempt < 3; attempt++) {
    const frame = await xterm.frame();
    let cursor = await liftPet(x11, probe);
    // Carry it over the xterm, then raise it until its feet are 40 pixels above the edge (the window follows
    // the grip point, so where the feet are shows only once it has followed).
    for (let pass = 0; pass < 4; pass++) {
      const feet = (await probe.controller()).feet;
      const target = { x: frame.x + frame.width / 2, y: Math.max(5, Math.round(cursor.y - (feet - (frame.y - 40)))) };
      if (pass > 0 && Math.abs(target.y - cursor.y) < 4 && Math.abs(target.x - cursor.x) < 4) break;
      for (let i = 1; i <= 10; i++) {
        await x11.mouseMove(Math.round(cursor.x + ((target.x - cursor.x) * i) / 10), Math.round(cursor.y + ((target.y - cursor.y) * i) / 10));
        await sleep(30);
      }
      cursor = target;
      await sleep(500);
    }
    await sleep(300);
    await x11.mouseUp();
    await x11.mouseMove(5, 5);
    const ground = await waitFor(async () => {
      const state = await probe.controller();
      return state.mode === 'idle' ? (state.ground?.id ?? '') : undefined;
    }, 'standing after the drop', 60_000);
    if (ground === surface) return;
    console.log(`attempt ${attempt}: the pet landed on ${ground}, not on the xterm; again`);
  }
  throw new Error('the pet could not be put onto the xterm');
}

/**
 * Signed distances between the edge and the feet, every 5 ms from the window's first move to its last (both
 * included), from the position records of the xterm (window 0; its frame lies `titleBar` pixels higher, a
 * negative number) and the pet window (window 1).
 */
function distances(records: WindowRecord[], petHeight: number, titleBar: number, from: bigint, to: bigint): { feet: number[]; lag: number[] } {
  const moves = records.filter((r) => r.window === 0 && r.at >= from && r.at <= to);
  if (moves.length < 2) return { feet: [], lag: [] };
  const start = moves[0].at;
  const end = moves.at(-1)!.at;
  const latest = (window: number, at: bigint) => {
    let found: WindowRecord | undefined;
    for (const r of records) if (r.window === window && r.at <= at) found = r;
    return found;
  };
  const feet: number[] = [];
  const lag: number[] = [];
  const before = { edge: latest(0, from), pet: latest(1, from) };
  const held = before.edge && before.pet ? before.pet.x - before.edge.x : 0;
  for (let at = start; at <= end; at += 5_000_000n) {
    const edge = latest(0, at);
    const pet = latest(1, at);
    if (!edge || !pet) continue;
    feet.push(edge.y + titleBar - (pet.y + petHeight * FEET_RATIO));
    lag.push(Math.abs(pet.x - edge.x - held));
  }
  return { feet, lag };
}

async function measure(build: BenchBuild, options: { speed: number; distance: number; rounds: number; sideways: boolean }): Promise<RidingFigures> {
  const desktop = await startVirtualDesktop();
  let app: MossleApp | undefined;
  const x11 = desktop.x11;
  const xterm = await x11.openXterm('riding', XTERM.x, XTERM.y, XTERM.columns, XTERM.rows);
  try {
    app = await launchMossle(desktop, launchSettings(build));
    const probe = new PetProbe(desktop, app);
    await waitFor(async () => ((await probe.window()).mapState === 'IsViewable' ? true : undefined), 'pet shown', 60_000);
    await probe.settled('standing on the floor', 120_000);
    await xterm.moveTo(XTERM.x, XTERM.y);
    await putOnXterm(x11, probe, xterm);
    await app.pet.evaluate('window.desktopWorld.nextWalk = Infinity; true');
    const petHeight = (await probe.window()).height;

    // The frame's top edge is the client's top less the title bar (the frame extents do not change).
    const titleBar = (await xterm.frame()).y - (await x11.windowInfo(xterm.id)).y;
    const watch = await watchWindows(x11, [xterm.id, app.petWindow]);
    const down: number[] = [];
    const up: number[] = [];
    const signedDown: number[] = [];
    const lag: number[] = [];
    let moved = 0;
    let movingSeconds = 0;
    let overhead = 0.005;
    try {
      const top = (await xterm.frame()).y;
      // Down (or right) first, then back.
      const away = options.sideways ? { x: XTERM.x + options.distance, y: top } : { x: XTERM.x, y: top + options.distance };
      const home = { x: XTERM.x, y: top };
      for (let round = 0; round < options.rounds; round++) {
        for (const [from, to, into] of [
          [home, away, down],
          [away, home, up],
        ] as const) {
          const started = process.hrtime.bigint();
          await glideWindow(x11, xterm.id, from, to, options.speed, overhead);
          const ended = process.hrtime.bigint();
          const steps = glideSteps(from, to, options.speed);
          const pause = Math.max(0, GLIDE_STEP_SECONDS - overhead);
          overhead = Math.max(0, (Number(ended - started) / 1e9 - pause * (steps - 1)) / steps);
          const { feet: signed, lag: shifted } = distances(watch.records, petHeight, titleBar, started, ended);
          into.push(...signed.map(Math.abs));
          if (into === down) signedDown.push(...signed);
          lag.push(...shifted);
          moved += Math.hypot(to.x - from.x, to.y - from.y);
          movingSeconds += Number(ended - started) / 1e9;
          // The pet comes to rest on the edge before the next glide.
          await sleep(1500);
        }
        const state = await probe.controller();
        if (state.ground?.id !== `window:x11-${xterm.id}`) throw new Error(`the pet fell off the xterm (ground ${state.ground?.id})`);
      }
    } finally {
      watch.stop();
    }
    return { build, down, up, signedDown, lag, speed: moved / movingSeconds };
  } finally {
    xterm.close();
    await app?.stop({ removeData: true });
    await desktop.stop();
  }
}

export async function main(args: string[]): Promise<void> {
  const builds = buildsFromArguments(args);
  const options = {
    speed: numberOption(args, '--speed', 300),
    distance: numberOption(args, '--distance', 300),
    rounds: numberOption(args, '--rounds', 3),
    sideways: args.includes('--sideways'),
  };
  const [there, back] = options.sideways ? ['right', 'left'] : ['down', 'up'];
  const runs = await measureSideBySide(builds, (build) => measure(build, options));
  const rows: FigureRow<RidingFigures>[] = [
    ['window speed, px/s', (r) => r.speed, 0],
    [`moving ${there}: |edge − feet| median, px`, (r) => median(r.down), 1],
    [`moving ${there}: |edge − feet| p90, px`, (r) => quantile(r.down, 0.9), 1],
    [`moving ${there}: edge − feet median (feet above > 0), px`, (r) => median(r.signedDown), 1],
    [`moving ${back}: |edge − feet| median, px`, (r) => median(r.up), 1],
    [`moving ${back}: |edge − feet| p90, px`, (r) => quantile(r.up, 0.9), 1],
    ['both: |edge − feet| median, px', (r) => median([...r.down, ...r.up]), 1],
    ['both: |edge − feet| p90, px', (r) => quantile([...r.down, ...r.up], 0.9), 1],
    ...(options.sideways
      ? ([
          ['both: |shift from its place on the xterm| median, px', (r) => median(r.lag), 1],
          ['both: |shift from its place on the xterm| p90, px', (r) => quantile(r.lag, 0.9), 1],
        ] as FigureRow<RidingFigures>[])
      : []),
  ];
  printComparison(runs.map((r) => r.build.label), runs, rows);
}
