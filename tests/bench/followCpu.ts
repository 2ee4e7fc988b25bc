/**
 * Benchmark: CPU of the running pet (host and web engine processes) while it moves or follows something, on a
 * virtual desktop with software rendering. Prints figures; asserts nothing.
 *
 *   npm run bench:follow                         the working tree's build alone
 *   npm run bench:follow -- --compare [revision] main (or the revision) side by side with the working tree's
 *                                                build, each on a desktop of its own, with the ratios
 *   options: --seconds N (each phase, default 30)
 *
 * Phases, in this order:
 *   - walking: the action "walk" (the pet walks along the bottom of the screen);
 *   - off: the animation paused, nothing followed (what the rest of the phases add to);
 *   - mouse follow with the cursor still, and with the cursor moving about the face;
 *   - camera follow of the web engine's fake capture device (a moving test picture).
 * The animation is paused in every phase but the first, so that no walk of the pet's own falls into one of them;
 * the head follows all the same. Frames are counted by the page's own read-out of the frames it drew and by the
 * canvas's clears; nothing of the benchmark asks the page for animation frames (that would keep it drawing).
 */
import { launchMossle, type MossleApp } from '../e2e/support/mossleApp';
import { PetProbe } from '../e2e/support/petProbe';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor } from '../e2e/support/x11';
import { buildsFromArguments, launchSettings, numberOption, type BenchBuild } from './support/benchBuilds';
import { measureSideBySide, printComparison, type FigureRow } from './support/comparison';
import { numberReadOut } from './support/pageReadOut';
import { TreeMeter } from './support/processFigures';

interface PhaseFigures {
  /** Share of one core, all processes together. */
  cpu: number;
  /** Frames the page drew per second, by its own count (missing for a build without that read-out). */
  drawn: number;
  /** Pictures presented per second: clears of the canvas's own framebuffer (shadow maps clear their own). */
  clears: number;
}

const PHASES = ['walking', 'off', 'mouse, cursor still', 'mouse, cursor moving', 'camera (fake device)'] as const;
type Phase = (typeof PHASES)[number];

interface FollowFigures {
  build: BenchBuild;
  phases: Map<Phase, PhaseFigures>;
  cameraState: string;
}

/** Counts the canvas's clears from now on, without asking for frames. */
const COUNT_CLEARS = `(() => {
  if (!window.__clearCount) {
    window.__clearCount = { clears: 0 };
    for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
      const clear = proto.clear;
      proto.clear = function (mask) {
        if (this.getParameter(this.FRAMEBUFFER_BINDING) === null) window.__clearCount.clears++;
        return clear.call(this, mask);
      };
    }
  }
  return window.__clearCount.clears;
})()`;

const FRAMES_DRAWN = '(({ whole, facePart }) => whole + facePart)(window.petDebug.getState().framesDrawn)';

/** The tree's CPU and the frames drawn over `seconds`, while `during` runs. */
async function measurePhase(app: MossleApp, seconds: number, during?: (until: number) => Promise<void>): Promise<PhaseFigures> {
  const meter = new TreeMeter(app.process.pid!);
  const clearsBefore = await app.pet.evaluate<number>(COUNT_CLEARS);
  const drawnBefore = await numberReadOut(app.pet, FRAMES_DRAWN);
  meter.start();
  const until = Date.now() + seconds * 1000;
  await (during ? during(until) : sleep(seconds * 1000));
  const use = meter.finish();
  const clears = (await app.pet.evaluate<number>(COUNT_CLEARS)) - clearsBefore;
  const drawn = (await numberReadOut(app.pet, FRAMES_DRAWN)) - drawnBefore;
  return { cpu: use.cpu, drawn: drawn / use.seconds, clears: clears / use.seconds };
}

async function measure(build: BenchBuild, seconds: number): Promise<FollowFigures> {
  const desktop = await startVirtualDesktop();
  let app: MossleApp | undefined;
  try {
    app = await launchMossle(desktop, launchSettings(build, ['--use-fake-device-for-media-stream']));
    const pet = app;
    const probe = new PetProbe(desktop, pet);
    const command = async (command: Record<string, unknown>) => {
      const answer = await pet.panel.invoke('pet_command', { command });
      if (!answer.ok) throw new Error(`${JSON.stringify(command)} refused: ${JSON.stringify(answer)}`);
    };
    const look = () => pet.pet.evaluate<{ reason: string; yawDegrees: number; targetYawDegrees: number }>('window.petCameraDebug.state()');
    const phases = new Map<Phase, PhaseFigures>();
    await probe.settled('the pet standing still', 120_000);
    await pet.pet.evaluate(COUNT_CLEARS);

    // A walk asked for lasts long enough for the phase; it starts on the next controller step.
    await command({ type: 'action', action: 'walk' });
    await waitFor(async () => ((await probe.controller()).mode === 'walk' ? true : undefined), 'walking', 30_000);
    await sleep(1000);
    phases.set('walking', await measurePhase(pet, seconds));
    await command({ type: 'action', action: 'breath' });
    await probe.settled('standing after the walk', 60_000);

    await command({ type: 'pause', paused: true });
    const window = await probe.window();
    const grip = (await probe.scene()).grip!;
    const face = { x: Math.round(window.x + grip.x), y: Math.round(window.y + grip.y - 40) };
    await sleep(2000);
    phases.set('off', await measurePhase(pet, seconds));

    await command({ type: 'follow', mode: 'mouse' });
    // The walk may have left the pet near the screen's left edge: the cursor goes to the side that has room.
    const side = face.x >= 300 ? -1 : 1;
    await desktop.x11.mouseMove(face.x + side * 300, face.y);
    await waitFor(async () => {
      const s = await look();
      return s.targetYawDegrees !== 0 && Math.abs(s.yawDegrees - s.targetYawDegrees) < 0.05 ? true : undefined;
    }, 'the head turned to the still cursor');
    phases.set('mouse, cursor still', await measurePhase(pet, seconds));
    phases.set(
      'mouse, cursor moving',
      await measurePhase(pet, seconds, async (until) => {
        for (let i = 0; Date.now() < until; i++) {
          await desktop.x11.mouseMove(Math.max(250, face.x) + Math.round(250 * Math.sin(i / 10)), face.y + Math.round(80 * Math.cos(i / 7)));
          await sleep(50);
        }
      }),
    );

    await command({ type: 'follow', mode: 'camera' });
    await waitFor(async () => ((await look()).reason === 'tracking' ? true : undefined), 'camera tracking', 60_000);
    phases.set('camera (fake device)', await measurePhase(pet, seconds));
    const cameraState = (await look()).reason;
    await command({ type: 'follow', mode: 'off' });
    return { build, phases, cameraState };
  } finally {
    await app?.stop({ removeData: true });
    await desktop.stop();
  }
}

export async function main(args: string[]): Promise<void> {
  const builds = buildsFromArguments(args);
  const seconds = numberOption(args, '--seconds', 30);
  const runs = await measureSideBySide(builds, (build) => measure(build, seconds));
  const rows: FigureRow<FollowFigures>[] = [];
  for (const phase of PHASES) {
    rows.push([`${phase}: CPU of the tree, % of one core`, (r) => 100 * r.phases.get(phase)!.cpu, 1]);
    rows.push([`${phase}: frames drawn per second`, (r) => r.phases.get(phase)!.drawn, 1]);
    rows.push([`${phase}: canvas pictures per second`, (r) => r.phases.get(phase)!.clears, 1]);
  }
  rows.push(['camera ÷ mouse follow (cursor still), CPU', (r) => r.phases.get('camera (fake device)')!.cpu / r.phases.get('mouse, cursor still')!.cpu, 2]);
  printComparison(runs.map((r) => r.build.label), runs, rows);
  console.log(`\nOver ${seconds} s each; camera state at the end: ${runs.map((r) => `${r.build.label} ${r.cameraState}`).join(', ')}`);
}
