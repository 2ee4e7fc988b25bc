/**
 * The tray image as tint2 shows it: the host's own colour icon (the character's head with its amber eyes),
 * not a mask the panel recolours, and it stands out from a light and from a dark panel.
 */
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createCanvas, loadImage } from '@napi-rs/canvas';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle } from './support/mossleApp';
import { PANEL_HEIGHT, SCREEN, startVirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

let folder: string;
beforeAll(() => {
  folder = mkdtempSync(join(tmpdir(), 'mossle-tray-e2e-'));
});
afterAll(() => rmSync(folder, { recursive: true, force: true }));

const luminance = (r: number, g: number, b: number) => {
  const linear = (c: number) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
};

interface TrayPixels {
  amber: number;
  distinct: number;
  total: number;
}

/** Counts, inside the icon's window, amber pixels and pixels whose contrast to the panel is at least 3. */
async function trayPixels(file: string, icon: { x: number; y: number; width: number; height: number }, panel: number[]): Promise<TrayPixels> {
  const image = await loadImage(file);
  const canvas = createCanvas(image.width, image.height);
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const { data } = context.getImageData(icon.x, icon.y, icon.width, icon.height);
  const lb = luminance(panel[0]!, panel[1]!, panel[2]!);
  let amber = 0;
  let distinct = 0;
  for (let i = 0; i < data.length; i += 4) {
    const [r, g, b] = [data[i]!, data[i + 1]!, data[i + 2]!];
    if (r > 200 && g > 110 && g < 200 && b < 90) amber++;
    const l = luminance(r, g, b);
    if ((Math.max(l, lb) + 0.05) / (Math.min(l, lb) + 0.05) >= 3) distinct++;
  }
  return { amber, distinct, total: data.length / 4 };
}

describe('the tray image', () => {
  test.each([
    ['light', '#ececec', [236, 236, 236]],
    ['dark', '#2b2b2b', [43, 43, 43]],
  ])('is the coloured head and stands out from a %s panel', async (name, colour, rgb) => {
    const desktop = await startVirtualDesktop({ panelColour: colour });
    const app = await launchMossle(desktop).catch(async (error) => {
      await desktop.stop();
      throw error;
    });
    try {
      const file = join(folder, `tray-${name}.png`);
      // The icon's window appears first and is painted after: wait for the picture, not for a time.
      const seen = await waitFor(async () => {
        const windows = await desktop.x11.windowTree();
        const icon = windows.find((w) => w.name === 'Mossle' && w.width >= 16 && w.y >= SCREEN.height - PANEL_HEIGHT);
        if (!icon) return undefined;
        await desktop.x11.screenshot(file);
        const pixels = await trayPixels(file, icon, rgb);
        return pixels.amber > 0 ? pixels : undefined;
      }, 'the tray image painted', 60_000);
      // Both eyes show amber; a good share of the icon differs plainly from the panel behind it.
      expect(seen.amber).toBeGreaterThanOrEqual(4);
      expect(seen.distinct / seen.total).toBeGreaterThan(0.25);
    } finally {
      await app.stop({ removeData: true });
      await desktop.stop();
    }
  });
});
