/**
 * Crops of the running pet at desktop size, in front of a dark and a white window, for each build named on the
 * command line (as the other benchmarks: `--compare [revision]` adds main or the revision): to compare by eye
 * that a change to drawing left the picture the same. Writes PNG files; asserts nothing.
 *
 *   node tools/run.mjs tests/bench/petCrops.ts [--compare [revision]] [--out folder]
 *
 * States, each with the animation paused so that both builds show a still picture: at rest; mid-blink (both eyes
 * at the shut frame); walking (paused a second into a walk); carried (lifted by the neck and held still).
 */
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchMossle, type MossleApp } from '../e2e/support/mossleApp';
import { PetProbe } from '../e2e/support/petProbe';
import { startVirtualDesktop, type VirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor } from '../e2e/support/x11';
import { buildsFromArguments, launchSettings } from './support/benchBuilds';
import { liftPet } from './support/dragLatency';

/** The frame index of the shut eye. */
const SHUT_FRAME = 4;

async function pause(app: MossleApp, paused: boolean): Promise<void> {
  await app.panel.invoke('pet_command', { command: { type: 'pause', paused } });
}

/** Screenshots the pet window in front of a dark and a white window behind it. */
async function crops(desktop: VirtualDesktop, app: MossleApp, out: string, name: string): Promise<void> {
  for (const background of ['black', 'white']) {
    // A window behind the pet, its top edge above the pet window so the pet does not stand on it.
    const behind = spawn('xterm', ['-T', `behind-${background}`, '-bg', background, '-fg', background, '-geometry', `200x60+0+0`, '-e', 'sleep', '100000'], {
      env: desktop.x11.env,
      stdio: 'ignore',
    });
    await waitFor(async () => (await desktop.x11.findWindows(`behind-${background}`, true))[0], `xterm behind-${background}`);
    await app.pet.evaluate('window.petDebug.redraw(); true');
    await sleep(1500);
    const full = join(out, `${name}-${background}-full.png`);
    await desktop.x11.screenshot(full);
    const current = await desktop.x11.windowInfo(app.petWindow);
    await desktop.x11.exec('convert', [full, '-crop', `${current.width}x${current.height}+${current.x}+${current.y}`, '+repage', join(out, `${name}-${background}.png`)]);
    console.log(`${name} ${background}: pet window ${current.width}×${current.height} at ${current.x},${current.y}`);
    behind.kill('SIGTERM');
    await sleep(500);
  }
}

export async function main(args: string[]): Promise<void> {
  const at = args.indexOf('--out');
  const out = resolve(at >= 0 ? args[at + 1] : 'pet-crops');
  mkdirSync(out, { recursive: true });
  for (const build of buildsFromArguments(args)) {
    const desktop = await startVirtualDesktop();
    const app = await launchMossle(desktop, launchSettings(build));
    const probe = new PetProbe(desktop, app);
    try {
      await waitFor(async () => ((await app.pet.evaluate<boolean>('window.desktopWorld !== undefined')) ? true : undefined), 'the desktop controller');
      // Standing still where it landed: no spontaneous walks, no blinks of its own.
      await app.pet.evaluate('window.desktopWorld.nextWalk = Infinity; window.eyeProjection && (window.eyeProjection.randomEnabled = false); true');
      await probe.settled('the pet standing', 120_000);
      await sleep(4000);
      await pause(app, true);
      await crops(desktop, app, out, `${build.label}-rest`);

      await app.pet.evaluate(`window.eyeProjection.setFrame('both', ${SHUT_FRAME}); true`);
      await crops(desktop, app, out, `${build.label}-blink`);
      await app.pet.evaluate('window.eyeProjection.resume(); true');
      await pause(app, false);

      await app.panel.invoke('pet_command', { command: { type: 'action', action: 'walk' } });
      await waitFor(async () => ((await probe.controller()).mode === 'walk' ? true : undefined), 'walking', 30_000);
      await sleep(1000);
      await pause(app, true);
      await crops(desktop, app, out, `${build.label}-walking`);
      await pause(app, false);
      await app.panel.invoke('pet_command', { command: { type: 'action', action: 'breath' } });
      await probe.settled('standing after the walk', 60_000);
      await sleep(2000);

      const cursor = await liftPet(desktop.x11, probe);
      await desktop.x11.mouseMove(cursor.x - 60, cursor.y - 120);
      await sleep(3000);
      await crops(desktop, app, out, `${build.label}-carried`);
      await desktop.x11.mouseUp();
    } finally {
      await app.stop({ removeData: true });
      await desktop.stop();
    }
  }
}
