import { PROJECTION_PERIOD_MS } from './characterProjection';
import { isResting } from './framePacing';
import { FrameClock } from './frameClock';
import type { RunningScene } from './runningScene';
import { fitStage } from './stageSetUp';

/**
 * Every 200 ms at most: the silhouette, sent to the host only when it changed. A sample is taken with the camera
 * fitted to the stage as it is now (the size watcher may not have run yet), and none before the stage has a size.
 */
export function sampleProjection(scene: Pick<RunningScene, 'projection' | 'bridge' | 'projectionCost' | 'lastProjectionBits' | 'stageElement' | 'stageSize' | 'stage' | 'settings'>, now: number): void {
  const { projection, bridge, projectionCost } = scene;
  if (!projection || !bridge) return;
  if (now - projection.last >= PROJECTION_PERIOD_MS && !fitStage(scene)) return;
  const samples = projection.samples;
  const started = performance.now();
  const mask = projection.update(now);
  if (projection.samples !== samples) {
    projectionCost.costMs = performance.now() - started;
    projectionCost.peakCostMs = Math.max(projectionCost.peakCostMs, projectionCost.costMs);
  }
  if (mask && mask.bits !== scene.lastProjectionBits) {
    scene.lastProjectionBits = mask.bits;
    bridge.setCharacterProjection(mask);
  }
}

/** True when nothing but breathing moves the picture, so the rest drawing rate applies. */
function atRest(scene: RunningScene, now: number, blinking: boolean): boolean {
  const { director, drag, headLook } = scene;
  return isResting({
    desktop: scene.desktop,
    mode: director.mode,
    paused: director.paused,
    dragging: drag.dragging,
    gestureActive: drag.gestureActive,
    liftWeight: scene.lift.weight,
    headTurning: headLook.turning,
    blinking,
    secondsSinceWindowMoved: (now - scene.windowMovedAt) / 1000,
  });
}

/** One animation-frame loop; each frame runs timing, head look, pose, eyes, hair, projection, hover, drawing. */
export function startFrameLoop(scene: RunningScene, win: Window, doc: Document): void {
  const { director, stage } = scene;
  const clock = new FrameClock(performance.now());
  let blinkWasPlaying = false;
  const frame = (now: number): void => {
    win.requestAnimationFrame(frame);
    const { rawDelta, delta } = clock.tick(now);
    scene.headLook.update(delta, now, director.mode);
    scene.composer?.frame(delta, rawDelta);
    scene.eyes?.update(doc.hidden ? 0 : rawDelta);
    // The frame that ends a blink is drawn too, so the open eye shows at once rather than at the next rest frame.
    const blinkPlaying = scene.eyes?.blinking === true;
    const faceMoving = blinkPlaying || blinkWasPlaying;
    blinkWasPlaying = blinkPlaying;
    const character = scene.character;
    if (character?.hair) {
      character.model.updateMatrixWorld(true);
      character.hair.update(director.paused ? 0 : delta, director.time);
    }
    sampleProjection(scene, now);
    if (scene.desktop && character) scene.pointer?.hoverCheck(now);
    stage.controls?.update();
    if (scene.pacer.shouldDraw(now, atRest(scene, now, faceMoving))) stage.renderer.render(stage.scene, stage.camera);
  };
  win.requestAnimationFrame(frame);
}
