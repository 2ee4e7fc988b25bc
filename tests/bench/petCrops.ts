/**
 * Crops of the running pet at desktop size, in front of a dark and a white window, for each build named on the
 * command line (as the other benchmarks: `--compare [revision]` adds main or the revision): to compare by eye
 * that a change to drawing left the picture the same. Writes PNG files; asserts nothing.
 *
 *   node tools/run.mjs tests/bench/petCrops.ts [--compare [revision]] [--out folder]
 */
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchMossle } from '../e2e/support/mossleApp';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor } from '../e2e/support/x11';
import { buildsFromArguments } from './support/benchBuilds';

export async function main(args: string[]): Promise<void> {
  const at = args.indexOf('--out');
  const out = resolve(at >= 0 ? args[at + 1] : 'pet-crops');
  mkdirSync(out, { recursive: true });
  for (const build of buildsFromArguments(args)) {
    const desktop = await startVirtualDesktop();
    const app = await launchMossle(desktop, { binary: build.binary });
    try {
      await waitFor(async () => ((await app.pet.evaluate<boolean>('window.desktopWorld !== undefined')) ? true : undefined), 'the desktop controller');
      // Standing still where it landed: no spontaneous walks.
      await app.pet.evaluate('window.desktopWorld.nextWalk = Infinity; true');
      await waitFor(async () => ((await app.pet.evaluate<string>('window.desktopWorld.snapshot().mode')) === 'idle' ? true : undefined), 'the pet standing');
      const pet = await desktop.x11.windowInfo(app.petWindow);
      for (const background of ['black', 'white']) {
        // A window behind the pet, its top edge above the pet window so the pet does not stand on it.
        const behind = spawn('xterm', ['-T', `behind-${background}`, '-bg', background, '-fg', background, '-geometry', `200x60+0+0`, '-e', 'sleep', '100000'], {
          env: desktop.x11.env,
          stdio: 'ignore',
        });
        await waitFor(async () => (await desktop.x11.findWindows(`behind-${background}`, true))[0], `xterm behind-${background}`);
        await sleep(3000);
        const full = join(out, `${build.label}-${background}-full.png`);
        await desktop.x11.screenshot(full);
        const current = await desktop.x11.windowInfo(app.petWindow);
        await desktop.x11.exec('convert', [full, '-crop', `${current.width}x${current.height}+${current.x}+${current.y}`, '+repage', join(out, `${build.label}-${background}.png`)]);
        console.log(`${build.label} ${background}: pet window ${current.width}×${current.height} at ${current.x},${current.y} (was ${pet.x},${pet.y})`);
        behind.kill('SIGTERM');
        await sleep(500);
      }
    } finally {
      await app.stop({ removeData: true });
      await desktop.stop();
    }
  }
}
