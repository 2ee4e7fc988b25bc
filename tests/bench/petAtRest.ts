/**
 * Benchmark: the running pet at rest on a virtual desktop (software rendering under Xvfb). Prints figures;
 * asserts nothing.
 *
 *   npm run bench:rest                         the working tree's build alone
 *   npm run bench:rest -- --compare [revision] main (or the revision) built in a temporary folder, run side
 *                                              by side with the working tree's build, with the ratios
 *   options: --seconds N (rest phase, default 120), --no-walk-seconds N (default 60), --still-seconds N (default 60),
 *            --held-seconds N (default 60; the frame cost phases take half of it each), --drags N (default 40)
 *
 * A figure a build cannot give (a read-out older than it) is printed as missing, and the run goes on.
 *
 * For each build, on a desktop of its own, all builds at the same time (so both see the same machine load):
 *   - start-up: from starting the process to the pet window being mapped;
 *   - at rest: CPU per process and in all over the rest phase, which includes the pet's spontaneous walks
 *     (the same for every build: the first after 20 s, then every 52.5 s and more), and the tree's memory
 *     (PSS) at its end;
 *   - at rest without walks: gravity off (the pet then takes no walk of its own), drawing and blinking as usual;
 *   - still and not drawing: spontaneous walks off, the pointer still, every GL draw call of the pet page
 *     made a no-op: what the rest costs besides drawing;
 *   - nothing moving: the animation paused, random blinks off, the pointer still, drawing as usual: what the pet
 *     costs while nothing on screen changes;
 *   - the cost of a frame, in the same state: the page presenting an empty frame (one GL clear) a few times a
 *     second, then drawing its still pose whole as often; CPU of the tree per frame above nothing moving. The
 *     first is what the engine costs for any picture shown, the second what the pet's picture costs on top;
 *     with the rest phase's frames drawn per second they account for the rest phase's CPU;
 *   - drag latency: from an xdotool move to the pet window's move on the X server, while carried;
 *   - `desktop_snapshot` round trips from the pet page (its own poll silenced).
 */
import { launchMossle, silencePetPage, type MossleApp } from '../e2e/support/mossleApp';
import { PetProbe } from '../e2e/support/petProbe';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor, type X11 } from '../e2e/support/x11';
import { buildsFromArguments, launchSettings, numberOption, type BenchBuild } from './support/benchBuilds';
import { dragLatencies, liftPet } from './support/dragLatency';
import { measureSideBySide, printComparison, type FigureRow } from './support/comparison';
import { TreeMeter, type ProcessUse } from './support/processFigures';
import { numberReadOut, runIfPresent } from './support/pageReadOut';
import { median, quantile } from './support/stats';

interface TreeUse {
  seconds: number;
  cpu: number;
  pss: number;
  processes: ProcessUse[];
}

/** Frames the pet page drew: whole, and of the face's part alone (a blink's frame at rest). */
interface FramesDrawn {
  whole: number;
  facePart: number;
}

/** A phase of frames shown at a steady rate: the tree's use, and how many frames it showed. */
interface FramePhase {
  use: TreeUse;
  frames: number;
}

interface RestFigures {
  build: BenchBuild;
  startupMs: number;
  rest: TreeUse;
  restFrames: FramesDrawn;
  walks: number;
  noWalks: TreeUse;
  noWalkFrames: FramesDrawn;
  still: TreeUse;
  held: TreeUse;
  emptyFrames: FramePhase;
  poseFrames: FramePhase;
  dragMs: number[];
  snapshotMs: number[];
}

/**
 * Counts the controller's walks from now on, and makes them the same for every build: the first in 20 s, then
 * the controller's own pauses and walks with its random numbers fixed at 0.25 (pauses of 52.5 s).
 */
const SAME_WALKS = `(() => {
  const world = window.desktopWorld;
  world.random = () => 0.25;
  world.nextWalk = world.clock + 20;
  const start = world.startWalk.bind(world);
  window.__walks = 0;
  world.startWalk = (...args) => { const started = start(...args); if (started) window.__walks++; return started; };
  return true;
})()`;

/** Makes every GL call that draws or clears into a no-op, so the page keeps running but never presents a frame. */
const STOP_DRAWING = `(() => {
  const gl = document.querySelector('#stage canvas').getContext('webgl2');
  for (const name of ['drawElements', 'drawArrays', 'drawElementsInstanced', 'drawArraysInstanced', 'drawRangeElements', 'clear', 'blitFramebuffer']) gl[name] = () => {};
  return true;
})()`;

const RESUME_DRAWING = `(() => {
  const gl = document.querySelector('#stage canvas').getContext('webgl2');
  for (const name of Object.keys(gl)) delete gl[name];
  return true;
})()`;

async function timeSnapshots(app: MossleApp, count: number): Promise<number[]> {
  await silencePetPage(app);
  await app.pet.evaluate('window.mossleHost.invoke = Object.getPrototypeOf(window.mossleHost).invoke.bind(window.mossleHost); true');
  return app.pet.evaluate<number[]>(`(async () => {
    const times = [];
    for (let i = 0; i < ${count + 200}; i++) {
      const start = performance.now();
      await window.mossleHost.invoke('desktop_snapshot');
      times.push(performance.now() - start);
    }
    return times.slice(200);
  })()`);
}

async function untilMapped(x11: X11, window: number): Promise<void> {
  for (;;) {
    if ((await x11.windowInfo(window)).mapState === 'IsViewable') return;
    await sleep(10);
  }
}

/** Frames a second shown in the frame cost phases. */
const FRAME_COST_RATE = 5;

const FRAMES_WHOLE = 'window.petDebug.getState().framesDrawn.whole';
const FRAMES_FACE_PART = 'window.petDebug.getState().framesDrawn.facePart';

async function framesDrawn(app: MossleApp): Promise<FramesDrawn> {
  return { whole: await numberReadOut(app.pet, FRAMES_WHOLE), facePart: await numberReadOut(app.pet, FRAMES_FACE_PART) };
}

const framesBetween = (before: FramesDrawn, after: FramesDrawn): FramesDrawn => ({ whole: after.whole - before.whole, facePart: after.facePart - before.facePart });

/** The tree's use over `seconds` of the page as it is, and the frames it drew meanwhile. */
async function measureAsItIs(app: MossleApp, meter: TreeMeter, seconds: number): Promise<{ use: TreeUse; frames: FramesDrawn }> {
  const before = await framesDrawn(app);
  meter.start();
  await sleep(seconds * 1000);
  const use = meter.finish();
  return { use, frames: framesBetween(before, await framesDrawn(app)) };
}

/**
 * Runs `tick` (a page expression) `FRAME_COST_RATE` times a second for the phase; `count` (a page expression)
 * reads the frames shown so far.
 */
async function measureFrames(app: MossleApp, meter: TreeMeter, seconds: number, tick: string, count: string): Promise<FramePhase> {
  await app.pet.evaluate(`window.__frameTicks = setInterval(() => { ${tick}; }, ${1000 / FRAME_COST_RATE}); true`);
  try {
    await sleep(2000);
    const before = await numberReadOut(app.pet, count);
    meter.start();
    await sleep(seconds * 1000);
    const use = meter.finish();
    return { use, frames: (await numberReadOut(app.pet, count)) - before };
  } finally {
    await app.pet.evaluate('clearInterval(window.__frameTicks); true');
  }
}

/**
 * One GL clear of the pet page's canvas, which the engine then presents as a frame. The framebuffer and clear
 * colour are put back as three.js left them: its state cache does not know of this call.
 */
const PRESENT_EMPTY = `(() => {
  const gl = document.querySelector('#stage canvas').getContext('webgl2');
  const framebuffer = gl.getParameter(gl.FRAMEBUFFER_BINDING);
  const colour = gl.getParameter(gl.COLOR_CLEAR_VALUE);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.clearColor(0, 0, 0, 0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
  gl.clearColor(colour[0], colour[1], colour[2], colour[3]);
  window.__emptyFrames = (window.__emptyFrames ?? 0) + 1;
})()`;

/**
 * With nothing on screen moving (the animation paused, no blink of its own, the pointer still): the CPU then,
 * and the cost of a frame presented empty and of a frame of the still pose drawn whole.
 */
async function measureHeld(app: MossleApp, probe: PetProbe, meter: TreeMeter, seconds: number): Promise<Pick<RestFigures, 'held' | 'emptyFrames' | 'poseFrames'>> {
  await probe.holdStill(true);
  // A build without the eyes' read-out blinks as it likes: its figure then holds its blinks.
  if (await runIfPresent(app.pet, 'window.eyeProjection', 'window.eyeProjection.randomEnabled = false')) {
    await waitFor(() => app.pet.evaluate<boolean>('!window.eyeProjection.blinking').then((done) => done || undefined), 'no blink playing');
  }
  await sleep(3000);
  meter.start();
  await sleep(seconds * 1000);
  const held = meter.finish();
  const costSeconds = Math.max(10, seconds / 2);
  const emptyFrames = await measureFrames(app, meter, costSeconds, PRESENT_EMPTY, 'window.__emptyFrames ?? 0');
  const poseFrames = await measureFrames(app, meter, costSeconds, 'window.petDebug.redraw()', FRAMES_WHOLE);
  await runIfPresent(app.pet, 'window.eyeProjection', 'window.eyeProjection.randomEnabled = true');
  await probe.holdStill(false);
  return { held, emptyFrames, poseFrames };
}

/**
 * CPU milliseconds of the tree per frame shown in `phase`, above the same state showing none; none for a phase
 * that did not show its frames (a build older than the hook that draws them).
 */
function msPerFrame(phase: FramePhase, held: TreeUse): number {
  const framesPerSecond = phase.frames / phase.use.seconds;
  return framesPerSecond >= FRAME_COST_RATE / 2 ? (1000 * (phase.use.cpu - held.cpu)) / framesPerSecond : Number.NaN;
}

interface RestOptions {
  seconds: number;
  noWalkSeconds: number;
  stillSeconds: number;
  heldSeconds: number;
  drags: number;
}

/** Gravity off or on again, as the panel's switch does it; with it off the pet takes no walk of its own. */
async function setGravity(app: MossleApp, enabled: boolean): Promise<void> {
  const answer = await app.panel.invoke('pet_command', { command: { type: 'gravity', enabled } });
  if (!answer.ok) throw new Error(`gravity ${enabled} refused: ${JSON.stringify(answer)}`);
}

async function measure(build: BenchBuild, options: RestOptions): Promise<RestFigures> {
  const desktop = await startVirtualDesktop();
  let app: MossleApp | undefined;
  try {
    const x11 = desktop.x11;
    await x11.mouseMove(5, 5);
    const started = performance.now();
    app = await launchMossle(desktop, launchSettings(build));
    await Promise.race([untilMapped(x11, app.petWindow), sleep(60_000).then(() => Promise.reject(new Error('pet never shown')))]);
    const startupMs = performance.now() - started;
    const probe = new PetProbe(desktop, app);
    await probe.settled('standing at rest', 120_000);
    await sleep(3000);

    const meter = new TreeMeter(app.process.pid!);
    await app.pet.evaluate(SAME_WALKS);
    const { use: rest, frames: restFrames } = await measureAsItIs(app, meter, options.seconds);
    const walks = await app.pet.evaluate<number>('window.__walks');

    await waitFor(async () => ((await probe.controller()).mode === 'idle' ? true : undefined), 'idle', 60_000);
    await setGravity(app, false);
    await sleep(3000);
    const { use: noWalks, frames: noWalkFrames } = await measureAsItIs(app, meter, options.noWalkSeconds);
    await setGravity(app, true);
    await probe.settled('standing with gravity on again', 60_000);
    await app.pet.evaluate('window.desktopWorld.nextWalk = Infinity; true');
    await app.pet.evaluate(STOP_DRAWING);
    await sleep(3000);
    meter.start();
    await sleep(options.stillSeconds * 1000);
    const still = meter.finish();
    await app.pet.evaluate(RESUME_DRAWING);
    const paused = await measureHeld(app, probe, meter, options.heldSeconds);

    const cursor = await liftPet(x11, probe);
    const drag = await dragLatencies(x11, app, cursor, options.drags);
    await x11.mouseUp();
    await probe.settled('standing after the drop', 120_000);

    const snapshotMs = await timeSnapshots(app, 2000);
    return { build, startupMs, rest, restFrames, walks, noWalks, noWalkFrames, still, ...paused, dragMs: drag.fromStart, snapshotMs };
  } finally {
    await app?.stop({ removeData: true });
    await desktop.stop();
  }
}

/** Two per-thread tables added up (the supervisor and the application are both the host's program). */
function addedUp(a: Map<string, number> | undefined, b: Map<string, number> | undefined): Map<string, number> | undefined {
  if (!a || !b) return a ?? b;
  const sum = new Map(a);
  for (const [name, cpu] of b) sum.set(name, (sum.get(name) ?? 0) + cpu);
  return sum;
}

/**
 * The processes by name: zygotes added up; renderers in the order they started (the pet page loads first,
 * the panel's second, or one renderer for both).
 */
function byRole(processes: ProcessUse[]): Map<string, ProcessUse> {
  const named = new Map<string, ProcessUse>();
  const renderers = processes.filter((p) => p.role === 'renderer').sort((a, b) => a.pid - b.pid);
  renderers.forEach((p, i) => named.set(renderers.length === 1 ? 'renderer (both pages)' : i === 0 ? 'renderer (pet)' : `renderer (panel${i > 1 ? ` #${i}` : ''})`, p));
  for (const p of processes) {
    if (p.role === 'renderer') continue;
    const name = p.role === 'zygote' ? 'zygotes' : p.role;
    const known = named.get(name);
    named.set(name, known ? { ...known, cpu: known.cpu + p.cpu, pss: known.pss + p.pss, threads: addedUp(known.threads, p.threads) } : p);
  }
  return named;
}

/**
 * The host's threads that carry its share: the engine's GPU thread draws the page, the main thread composites the
 * window; with LP_NUM_THREADS of 1 or more the software renderer rasterizes in threads of its own ("llvmpipe-N",
 * added up).
 */
const HOST_THREADS: [string, (name: string) => boolean][] = [
  ['Chrome_InProcGp', (name) => name === 'Chrome_InProcGp'],
  ['mossle', (name) => name === 'mossle'],
  ['llvmpipe-*', (name) => name.startsWith('llvmpipe-')],
];

function hostThreadCpu(use: TreeUse, matches: (name: string) => boolean): number {
  const threads = byRole(use.processes).get('host')?.threads ?? new Map<string, number>();
  return [...threads].filter(([name]) => matches(name)).reduce((sum, [, cpu]) => sum + cpu, 0);
}

function printTable(runs: RestFigures[]): void {
  const rows: FigureRow<RestFigures>[] = [
    ['start-up to a visible pet, ms', (r) => r.startupMs, 0],
    ['at rest: CPU of the tree, % of one core', (r) => 100 * r.rest.cpu, 1],
  ];
  const roles = [...new Set(runs.flatMap((r) => [...byRole(r.rest.processes).keys()]))];
  for (const role of roles) rows.push([`  ${role}, CPU %`, (r) => 100 * (byRole(r.rest.processes).get(role)?.cpu ?? 0), 1]);
  for (const [thread, matches] of HOST_THREADS) rows.push([`    host: ${thread}, CPU %`, (r) => 100 * hostThreadCpu(r.rest, matches), 1]);
  rows.push(['at rest: walks', (r) => r.walks, 0]);
  rows.push(['at rest: frames drawn whole, per second', (r) => r.restFrames.whole / r.rest.seconds, 2]);
  rows.push(['at rest: frames drawn of the face alone, per second', (r) => r.restFrames.facePart / r.rest.seconds, 2]);
  rows.push(['at rest: PSS of the tree, MiB', (r) => r.rest.pss, 1]);
  for (const role of roles) rows.push([`  ${role}, PSS MiB`, (r) => byRole(r.rest.processes).get(role)?.pss ?? 0, 1]);
  rows.push(['at rest, no walks (gravity off): CPU of the tree, %', (r) => 100 * r.noWalks.cpu, 1]);
  for (const role of roles) rows.push([`  ${role}, CPU %`, (r) => 100 * (byRole(r.noWalks.processes).get(role)?.cpu ?? 0), 1]);
  for (const [thread, matches] of HOST_THREADS) rows.push([`    host: ${thread}, CPU %`, (r) => 100 * hostThreadCpu(r.noWalks, matches), 1]);
  rows.push(['at rest, no walks: frames drawn whole, per second', (r) => r.noWalkFrames.whole / r.noWalks.seconds, 2]);
  rows.push(['at rest, no walks: frames of the face alone, per second', (r) => r.noWalkFrames.facePart / r.noWalks.seconds, 2]);
  rows.push(['still, not drawing: CPU of the tree, %', (r) => 100 * r.still.cpu, 2]);
  for (const role of roles) rows.push([`  ${role}, CPU %`, (r) => 100 * (byRole(r.still.processes).get(role)?.cpu ?? 0), 2]);
  rows.push(['nothing moving: CPU of the tree, %', (r) => 100 * r.held.cpu, 2]);
  for (const role of roles) rows.push([`  ${role}, CPU %`, (r) => 100 * (byRole(r.held.processes).get(role)?.cpu ?? 0), 2]);
  rows.push([`a frame presented empty (${FRAME_COST_RATE}/s): CPU of the tree per frame, ms`, (r) => msPerFrame(r.emptyFrames, r.held), 1]);
  rows.push([`the still pose drawn whole (${FRAME_COST_RATE}/s): CPU of the tree per frame, ms`, (r) => msPerFrame(r.poseFrames, r.held), 1]);
  rows.push(['drag latency median, ms', (r) => median(r.dragMs), 1]);
  rows.push(['drag latency p90, ms', (r) => quantile(r.dragMs, 0.9), 1]);
  rows.push(['desktop_snapshot p50, ms', (r) => median(r.snapshotMs), 3]);
  rows.push(['desktop_snapshot p99, ms', (r) => quantile(r.snapshotMs, 0.99), 3]);
  printComparison(runs.map((r) => r.build.label), runs, rows);
  for (const run of runs) {
    const commit = run.build.commit ? ` at ${run.build.commit.slice(0, 12)}` : '';
    console.log(`${run.build.label}${commit}: rest phase ${run.rest.seconds.toFixed(0)} s, no walks ${run.noWalks.seconds.toFixed(0)} s, still phase ${run.still.seconds.toFixed(0)} s, nothing moving ${run.held.seconds.toFixed(0)} s, frame cost phases ${run.emptyFrames.use.seconds.toFixed(0)} s each (${run.emptyFrames.frames} empty frames, ${run.poseFrames.frames} drawn), ${run.dragMs.length} drag moves, ${run.snapshotMs.length} snapshots`);
  }
}

export async function main(args: string[]): Promise<void> {
  const builds = buildsFromArguments(args);
  const options = {
    seconds: numberOption(args, '--seconds', 120),
    noWalkSeconds: numberOption(args, '--no-walk-seconds', 60),
    stillSeconds: numberOption(args, '--still-seconds', 60),
    heldSeconds: numberOption(args, '--held-seconds', 60),
    drags: numberOption(args, '--drags', 40),
  };
  printTable(await measureSideBySide(builds, (build) => measure(build, options)));
}
