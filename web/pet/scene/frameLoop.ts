import { isResting } from './framePacing';
import { FrameClock, frameSteps } from './frameClock';
import type { RunningScene } from './runningScene';

/** Every 200 ms at most: the silhouette, sent to the host only when it changed. */
function sampleProjection(scene: RunningScene, now: number): void {
  const { projection, bridge, projectionCost } = scene;
  if (!projection || !bridge) return;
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
function atRest(scene: RunningScene, now: number): boolean {
  const { director, drag, headLook } = scene;
  return isResting({
    desktop: scene.desktop,
    mode: director.mode,
    paused: director.paused,
    dragging: drag.dragging,
    gestureActive: drag.gestureActive,
    liftWeight: scene.lift.weight,
    headTurning: headLook.turning,
    secondsSinceWindowMoved: (now - scene.windowMovedAt) / 1000,
  });
}

/** Head look, actions and pose, eyes and hair, advanced by one step. */
function advance(scene: RunningScene, doc: Document, now: number, delta: number, rawDelta: number): void {
  const { director } = scene;
  scene.headLook.update(delta, now, director.mode);
  scene.composer?.frame(delta, rawDelta);
  scene.eyes?.update(doc.hidden ? 0 : rawDelta);
  const character = scene.character;
  if (character?.hair) {
    character.model.updateMatrixWorld(true);
    character.hair.update(director.paused ? 0 : delta, director.time);
  }
}

/**
 * One animation-frame loop; each frame runs timing, head look, pose, eyes, hair, projection, hover, drawing.
 * At rest only some frames are drawn (`FramePacer`), and the frames in between skip the pose as well: the
 * next drawn frame advances everything by the whole time that passed, so every clock keeps real time.
 */
export function startFrameLoop(scene: RunningScene, win: Window, doc: Document): void {
  const { stage } = scene;
  const clock = new FrameClock(performance.now());
  const frame = (now: number): void => {
    win.requestAnimationFrame(frame);
    const draw = scene.pacer.shouldDraw(now, atRest(scene, now));
    if (draw) for (const step of frameSteps(clock.tick(now))) advance(scene, doc, now, step.delta, step.rawDelta);
    sampleProjection(scene, now);
    if (scene.desktop && scene.character) scene.pointer?.hoverCheck(now);
    stage.controls?.update();
    if (draw) stage.renderer.render(stage.scene, stage.camera);
  };
  win.requestAnimationFrame(frame);
}
