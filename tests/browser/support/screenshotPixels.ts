/**
 * Pixels of a screenshot, decoded and tested in the page itself (its canvas reads PNGs exactly as drawn).
 */
import type { Locator, Page } from 'playwright-core';

/**
 * The RGBA test run over every pixel:
 * - `skeletonLine`: pure blue or green, the bone helper's colours (the painted character has neither);
 * - `darkerThan200`: a channel under 200, clearly not the white page behind a transparent canvas;
 * - `offPageBackground`: more than 10 off the landing page's background #f5f5f5 in a channel.
 */
export type PixelTest = 'skeletonLine' | 'darkerThan200' | 'offPageBackground';

/** How many pixels pass, and the box they lie in (left > right and top > bottom when none does). */
export interface PixelArea {
  count: number;
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export function pixelArea(page: Page, png: Buffer, test: PixelTest): Promise<PixelArea> {
  return page.evaluate(
    async ([base64, kind]) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d')!;
      context.drawImage(image, 0, 0);
      const { data } = context.getImageData(0, 0, image.width, image.height);
      const passes = (r: number, g: number, b: number) =>
        kind === 'skeletonLine'
          ? g - Math.max(r, b) > 80 || b - Math.max(r, g) > 80
          : kind === 'darkerThan200'
            ? Math.min(r, g, b) < 200
            : Math.max(Math.abs(r - 245), Math.abs(g - 245), Math.abs(b - 245)) > 10;
      const area = { count: 0, left: Infinity, right: -Infinity, top: Infinity, bottom: -Infinity };
      for (let y = 0; y < image.height; y++) {
        for (let x = 0; x < image.width; x++) {
          const i = (y * image.width + x) * 4;
          if (!passes(data[i], data[i + 1], data[i + 2])) continue;
          area.count += 1;
          area.left = Math.min(area.left, x);
          area.right = Math.max(area.right, x);
          area.top = Math.min(area.top, y);
          area.bottom = Math.max(area.bottom, y);
        }
      }
      return area;
    },
    [png.toString('base64'), test] as const,
  );
}

/** How many pixels of an element's screenshot pass the test. */
export async function countPixels(page: Page, element: Locator, test: PixelTest): Promise<number> {
  return (await pixelArea(page, await element.screenshot(), test)).count;
}
