/**
 * Read-outs of the pet page (or the landing page's frame of it) for browser tests: readiness, the scene's
 * debug state, and pixels of a screenshot counted in the page.
 */
import type { Frame, Locator, Page } from 'playwright-core';

export type SceneDocument = Page | Frame;

export interface SceneState {
  mode: string;
  time: number;
  modeTime: number;
  clip: string | null;
  actionElapsed: number;
  paused: boolean;
  lift: number;
  dragging: boolean;
  root: number[];
  rootRotation: number[];
  cameraZoom: number;
  cameraPosition: number[];
  stageSize: [number, number];
  grip: { x: number; y: number; clientX: number; clientY: number } | null;
}

/** Waits (generously) until the scene has set up the model and enabled the lab. */
export async function sceneReady(document: SceneDocument): Promise<void> {
  await document.waitForFunction(() => (window as { petReady?: boolean }).petReady === true, null, { timeout: 90_000 });
}

export function sceneState(document: SceneDocument): Promise<SceneState> {
  return document.evaluate(() => (window as unknown as { petDebug: { getState(): SceneState } }).petDebug.getState());
}

/** RGBA test run in the page over every pixel of an element's screenshot; answers how many pass. */
/** `skeletonLine`: pure blue or green, the bone helper's colours (the painted character has neither). */
export type PixelTest = 'skeletonLine' | 'darkerThan200';

export async function countPixels(page: Page, element: Locator, test: PixelTest): Promise<number> {
  const shot = await element.screenshot();
  return page.evaluate(
    async ([png, kind]) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d')!;
      context.drawImage(image, 0, 0);
      const { data } = context.getImageData(0, 0, image.width, image.height);
      let count = 0;
      for (let i = 0; i < data.length; i += 4) {
        const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
        const passes = kind === 'skeletonLine' ? g - Math.max(r, b) > 80 || b - Math.max(r, g) > 80 : Math.min(r, g, b) < 200;
        if (passes) count += 1;
      }
      return count;
    },
    [shot.toString('base64'), test] as const,
  );
}

/** Waits until the page has drawn `count` more animation frames (frames, not time, are what a check needs). */
export function framesPassed(document: SceneDocument, count: number): Promise<void> {
  return document.evaluate(
    (wanted) =>
      new Promise<void>((resolve) => {
        let seen = 0;
        const step = () => (++seen >= wanted ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    count,
  );
}
