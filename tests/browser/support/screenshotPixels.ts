/**
 * Screenshots as pixels for browser tests: decoded here in Node, then read at a point, averaged over a
 * patch, or counted by a colour test.
 */
import { createCanvas, loadImage } from '@napi-rs/canvas';
import type { Locator } from 'playwright-core';

export type Rgb = [number, number, number];

/** A decoded screenshot: RGBA bytes row by row. */
export interface Screenshot {
  readonly width: number;
  readonly height: number;
  readonly data: Uint8ClampedArray;
}

export async function decodeScreenshot(png: Buffer): Promise<Screenshot> {
  const image = await loadImage(png);
  const canvas = createCanvas(image.width, image.height);
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const { data } = context.getImageData(0, 0, image.width, image.height);
  return { width: image.width, height: image.height, data };
}

/** The colour of the pixel nearest to (x, y). */
export function colourAt(shot: Screenshot, x: number, y: number): Rgb {
  const i = (Math.round(y) * shot.width + Math.round(x)) * 4;
  return [shot.data[i]!, shot.data[i + 1]!, shot.data[i + 2]!];
}

/** The average colour (rounded) of the 5 × 5 patch around the pixel nearest to (x, y); outside pixels count as black. */
export function patchColour(shot: Screenshot, x: number, y: number): Rgb {
  const sum = [0, 0, 0];
  for (let row = Math.round(y) - 2; row <= Math.round(y) + 2; row++) {
    for (let column = Math.round(x) - 2; column <= Math.round(x) + 2; column++) {
      if (row < 0 || row >= shot.height || column < 0 || column >= shot.width) continue;
      const i = (row * shot.width + column) * 4;
      for (let c = 0; c < 3; c++) sum[c] += shot.data[i + c]!;
    }
  }
  return sum.map((value) => Math.round(value / 25)) as Rgb;
}

/**
 * The colour test run over every pixel:
 * - `skeletonLine`: pure blue or green, the bone helper's colours (the painted character has neither);
 * - `darkerThan200`: a channel under 200, clearly not the white page behind a transparent canvas;
 * - `offPageBackground`: more than 10 off the landing page's background #f5f5f5 in a channel.
 */
export type PixelTest = 'skeletonLine' | 'darkerThan200' | 'offPageBackground';

const PIXEL_TESTS: Record<PixelTest, (r: number, g: number, b: number) => boolean> = {
  skeletonLine: (r, g, b) => g - Math.max(r, b) > 80 || b - Math.max(r, g) > 80,
  darkerThan200: (r, g, b) => Math.min(r, g, b) < 200,
  offPageBackground: (r, g, b) => Math.max(Math.abs(r - 245), Math.abs(g - 245), Math.abs(b - 245)) > 10,
};

/** How many pixels pass, and the box they lie in (left > right and top > bottom when none does). */
export interface PixelArea {
  count: number;
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export function pixelArea(shot: Screenshot, test: PixelTest): PixelArea {
  const passes = PIXEL_TESTS[test];
  const area = { count: 0, left: Infinity, right: -Infinity, top: Infinity, bottom: -Infinity };
  for (let y = 0; y < shot.height; y++) {
    for (let x = 0; x < shot.width; x++) {
      const i = (y * shot.width + x) * 4;
      if (!passes(shot.data[i]!, shot.data[i + 1]!, shot.data[i + 2]!)) continue;
      area.count += 1;
      area.left = Math.min(area.left, x);
      area.right = Math.max(area.right, x);
      area.top = Math.min(area.top, y);
      area.bottom = Math.max(area.bottom, y);
    }
  }
  return area;
}

/** How many pixels of an element's screenshot pass the test. */
export async function countPixels(element: Locator, test: PixelTest): Promise<number> {
  return pixelArea(await decodeScreenshot(await element.screenshot()), test).count;
}
