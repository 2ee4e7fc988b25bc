import { OrthographicCamera } from 'three';
import { describe, expect, it } from 'vitest';
import type { ProjectionMask } from '../../desktop/projectionMask';
import { sampleProjection } from './frameLoop';
import { SceneModes, StageSize } from '../stage/viewport';

const MASK: ProjectionMask = { columns: 40, rows: 56, bits: 'A'.repeat(376) + '==' };

/** The parts of the running scene the silhouette step reads, with a stage of the given size. */
function sceneWithStage(width: number, height: number) {
  const camera = new OrthographicCamera(-4, 4, 2.8, -2.8, 0.01, 100); // as created, before any fitting
  const seenHalfWidths: number[] = [];
  const sent: ProjectionMask[] = [];
  const projection = {
    samples: 0,
    last: 0,
    sampledVertices: 540,
    points: 564,
    update(now: number) {
      if (now - this.last < 200) return null;
      this.last = now;
      this.samples += 1;
      seenHalfWidths.push(camera.right);
      return MASK;
    },
  };
  const scene = {
    projection,
    bridge: { setCharacterProjection: (mask: ProjectionMask) => sent.push(mask) } as never,
    projectionCost: { costMs: 0, peakCostMs: 0 },
    lastProjectionBits: null as string | null,
    stageElement: { clientWidth: width, clientHeight: height } as HTMLElement,
    stageSize: new StageSize(),
    stage: { renderer: { setSize: () => {} }, camera } as never,
    settings: SceneModes.desktop,
  };
  return { scene, seenHalfWidths, sent };
}

const halfWidth = (width: number, height: number) => (SceneModes.desktop.frustumHeight * (width / height)) / 2;

describe('the silhouette sample', () => {
  it('uses the camera fitted to the stage even when the size watcher has not run yet', () => {
    const { scene, seenHalfWidths, sent } = sceneWithStage(320, 391);
    sampleProjection(scene, 250);
    expect(seenHalfWidths).toEqual([halfWidth(320, 391)]);
    expect(sent).toEqual([MASK]);
  });

  it('follows a stage that changed size since the last fit', () => {
    const { scene, seenHalfWidths } = sceneWithStage(320, 391);
    sampleProjection(scene, 250);
    Object.assign(scene.stageElement, { clientWidth: 800, clientHeight: 600 });
    sampleProjection(scene, 300); // not due: nothing is read
    sampleProjection(scene, 450);
    expect(seenHalfWidths).toEqual([halfWidth(320, 391), halfWidth(800, 600)]);
  });

  it('takes none while the stage has no size yet', () => {
    const { scene, seenHalfWidths, sent } = sceneWithStage(0, 0);
    sampleProjection(scene, 250);
    expect([seenHalfWidths, sent]).toEqual([[], []]);
  });
});
