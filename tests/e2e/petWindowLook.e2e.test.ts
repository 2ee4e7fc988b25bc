/**
 * The pet window shows the character and nothing else: the pet page carries the motion lab's furniture in
 * its markup, and none of it may reach the transparent window on the desktop.
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { GRID, PetProbe } from './support/petProbe';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;

beforeAll(async () => {
  desktop = await startVirtualDesktop();
  app = await launchMossle(desktop);
  probe = new PetProbe(desktop, app);
});

afterAll(async () => {
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

/** Raw RGB of a rectangle of the screen as the X server shows it (the compositor's picture). */
async function screenPixels(rect: { x: number; y: number; width: number; height: number }): Promise<Buffer> {
  const { execFile } = await import('node:child_process');
  return new Promise((resolve, reject) => {
    execFile(
      'import',
      ['-window', 'root', '-crop', `${rect.width}x${rect.height}+${rect.x}+${rect.y}`, '-depth', '8', 'rgb:-'],
      { env: desktop.x11.env, encoding: 'buffer', maxBuffer: 64 * 1024 * 1024 },
      (error, stdout) => (error ? reject(error) : resolve(stdout)),
    );
  });
}

describe('the pet window', () => {
  test('shows only the character: around its silhouette the window is the bare desktop', async () => {
    await probe.shown(60_000, false);
    await probe.settled('the pet standing still');
    await waitFor(async () => ((await probe.scene()).characterProjection.bits ? true : undefined), 'a silhouette sent');

    // The desktop behind: nothing but the root window's own colour, well away from the pet and the panel.
    const window = await probe.window();
    const cellsBefore = await probe.maskCells();
    const pixels = await screenPixels(window);
    const background = [...(await screenPixels({ x: 4, y: 4, width: 1, height: 1 }))];
    const cellsAfter = await probe.maskCells();
    expect(await probe.window()).toEqual(window); // it did not move while the picture was taken
    await desktop.x11.screenshot('/tmp/mossle-pet-window-look.png');

    // A pixel counts as the character's when a cell of the silhouette lies within two cells of it (the
    // silhouette is sampled from the mesh's vertices, so a thin hair tip can reach a little beyond it).
    const covered = (column: number, row: number) => {
      for (let r = row - 2; r <= row + 2; r++) {
        for (let c = column - 2; c <= column + 2; c++) {
          const cell = r * GRID.columns + c;
          if (cellsBefore.has(cell) || cellsAfter.has(cell)) return true;
        }
      }
      return false;
    };
    let foreign = 0;
    let characterPixels = 0;
    const foreignAt: string[] = [];
    for (let y = 0; y < window.height; y++) {
      const row = Math.floor((y * GRID.rows) / window.height);
      for (let x = 0; x < window.width; x++) {
        const i = (y * window.width + x) * 3;
        const differs = [0, 1, 2].some((k) => Math.abs(pixels[i + k] - background[k]) > 8);
        if (covered(Math.floor((x * GRID.columns) / window.width), row)) {
          if (differs) characterPixels += 1;
        } else if (differs) {
          foreign += 1;
          if (foreignAt.length < 5) foreignAt.push(`${x},${y}`);
        }
      }
    }
    expect(characterPixels).toBeGreaterThan(2000); // the character is on the picture
    expect(foreign, `pixels off the silhouette at ${foreignAt.join(' ')}`).toBe(0);

    // The page hides every piece of the lab.
    const hidden = await app.pet.evaluate<boolean[]>(
      `['header', '.intro', '.panel', '.footer', 'details', '.toolbar', '.stage-top', '.stage-hint']
        .map((s) => [...document.querySelectorAll(s)].every((e) => getComputedStyle(e).display === 'none'))`,
    );
    expect(hidden).toEqual([true, true, true, true, true, true, true, true]);
    expect(await app.pet.evaluate('document.documentElement.classList.contains("desktop-pet")')).toBe(true);
  });
});
