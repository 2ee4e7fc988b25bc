/**
 * The pet's clothes in the real application at its default size: the shipped catalogue is painted at start,
 * and the character stands out in its colours on a white and on a dark window behind it.
 */
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor, type WindowRect, type Xterm } from './support/x11';

const SHIPPED = JSON.parse(readFileSync(resolve('assets/clothes.json'), 'utf8')) as { objects: unknown[] };
const MESHES = ['内搭短袖', '右靴', '头', '头发', '立方体001', '身体', '长外套', '长裤'];

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;
const xterms: Xterm[] = [];

beforeAll(async () => {
  desktop = await startVirtualDesktop();
  app = await launchMossle(desktop);
  probe = new PetProbe(desktop, app);
}, 120_000);

afterAll(async () => {
  for (const xterm of xterms) xterm.close();
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

type Rgb = readonly [number, number, number];

/** What a user would call the colours, whatever the lighting does to them. */
const kinds: Record<string, (rgb: Rgb) => boolean> = {
  'dark hair or boots': ([r, g, b]) => Math.max(r, g, b) <= 120,
  skin: ([r, g, b]) => r >= 120 && r > g && g > b && r - b >= 40,
  'light coat': ([r, g, b]) => r >= 150 && b >= 95 && r - b >= 8 && r - b <= 90,
};

/** The character covers some 19,000 pixels of its window at the default size; fewer means it is not drawn (yet). */
const CHARACTER_DRAWN = 15_000;

/** Pixels of the pet window that differ clearly from the background, counted by kind. */
function census(pixels: Buffer, background: Rgb): Record<string, number> {
  const counts: Record<string, number> = { character: 0, ...Object.fromEntries(Object.keys(kinds).map((kind) => [kind, 0])) };
  for (let i = 0; i + 2 < pixels.length; i += 3) {
    const rgb: Rgb = [pixels[i]!, pixels[i + 1]!, pixels[i + 2]!];
    if (Math.abs(rgb[0] - background[0]) + Math.abs(rgb[1] - background[1]) + Math.abs(rgb[2] - background[2]) < 60) continue;
    counts['character']! += 1;
    for (const [kind, test] of Object.entries(kinds)) if (test(rgb)) counts[kind]! += 1;
  }
  return counts;
}

describe('the garments in the host', () => {
  test('the pet wears the shipped catalogue at its default size and stands out on a white and on a dark window', async () => {
    await waitFor(async () => ((await probe.window()).mapState === 'IsViewable' ? true : undefined), 'pet shown', 60_000);
    await probe.settled();
    expect(await app.pet.evaluate<number>('window.desktopGarmentObjectCount')).toBe(SHIPPED.objects.length);
    expect(await app.pet.evaluate<string[]>('window.petGarment.applied.map((mesh) => mesh.name)')).toEqual(MESHES);

    const pet: WindowRect = await probe.window();
    expect([pet.width, pet.height]).toEqual([320, 391]);
    const backgrounds: [string, Rgb, Record<string, number>][] = [
      // About a quarter of what the character shows (some 11,000 dark, 5,700 skin and 6,300 coat pixels).
      ['white', [255, 255, 255], { 'dark hair or boots': 2500, skin: 1400, 'light coat': 1500 }],
      ['black', [0, 0, 0], { skin: 1400, 'light coat': 1500 }],
    ];
    for (const [name, colour, least] of backgrounds) {
      // An application window behind the pet, larger than the pet window.
      const xterm = await desktop.x11.openXterm(`behind the pet (${name})`, Math.max(0, pet.x - 80), Math.max(0, pet.y - 60), 80, 40, { background: name });
      xterms.push(xterm);
      const corner: WindowRect = { x: pet.x + 2, y: pet.y + 2, width: 1, height: 1 };
      await waitFor(async () => {
        const [r, g, b] = await desktop.x11.pixels(corner);
        return Math.abs(r! - colour[0]) + Math.abs(g! - colour[1]) + Math.abs(b! - colour[2]) < 10 ? true : undefined;
      }, `the ${name} window behind the pet`);
      // A new window opens on top; the pet rises above it again on its own and then repaints what it covers.
      await waitFor(async () => ((await desktop.x11.isAbove(app.petWindow, xterm.id)) ? true : undefined), `the pet above the ${name} window`);
      const counts = await waitFor(async () => {
        const seen = census(await desktop.x11.pixels(pet), colour);
        return seen.character >= CHARACTER_DRAWN ? seen : undefined;
      }, `the character drawn over the ${name} window`);
      await desktop.x11.screenshot(`/tmp/mossle-garments-on-${name}.png`);
      console.log(`on ${name}:`, JSON.stringify(counts));
      for (const [kind, minimum] of Object.entries(least)) expect(counts[kind], `${kind} pixels on ${name}`).toBeGreaterThanOrEqual(minimum);
      xterm.close();
    }
  }, 300_000);
});
