/**
 * Read-outs of the pet page (or the landing page's frame of it) for browser tests: readiness, the scene's
 * debug state, and frames drawn.
 */
import type { Frame, Page } from 'playwright-core';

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
