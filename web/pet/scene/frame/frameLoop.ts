import { PROJECTION_PERIOD_MS } from '../silhouette/characterProjection';
import { isResting, nextFrameDelay, type RestSignals } from './framePacing';
import { FrameClock, frameSteps } from './frameClock';
import { FrameScheduler } from './frameScheduler';
import { HELD_DRAW_MAX_GAP_MS, REST_DRAW_MAX_GAP_MS } from './restDrawGate';
import { devicePixelsPerUnit } from '../stage/sceneStage';
import type { RunningScene } from '../runningScene';
import { fitStage } from '../stage/stageSetUp';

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

/**
 * True when nothing but breathing moves the picture, so the rest drawing rate applies. `blinkMoves` false: a blink
 * playing does not count (its frames change only the face).
 */
function atRest(scene: RunningScene, now: number, blinkMoves = true): boolean {
  return isResting(restSignals(scene, now, blinkMoves));
}

/** What decides whether the scene is at rest, as it stands at `now`. */
export function restSignals(scene: RunningScene, now: number, blinkMoves = true): RestSignals {
  const { director, drag, headLook } = scene;
  return {
    desktop: scene.desktop,
    mode: director.mode,
    paused: director.paused,
    dragging: drag.dragging,
    gestureActive: drag.gestureActive,
    liftWeight: scene.lift.weight,
    headTurning: headLook.turning,
    // Read before the frame's update: the frame that ends a blink is drawn too, so the open eye shows at once.
    blinking: blinkMoves && scene.eyes?.blinking === true,
    secondsSinceWindowMoved: (now - scene.windowMovedAt) / 1000,
  };
}

/**
 * At rest (a blink playing included) a due frame is drawn only once the pose has visibly moved since the last
 * one, or the face shows another picture (`RestDrawGate`).
 */
function worthDrawing(scene: RunningScene, now: number, still: boolean): boolean {
  const { character, stage } = scene;
  const posed = still && character !== null;
  // The gate reads the bones' world matrices: this frame's, not the last drawing's.
  if (posed) character.model.updateMatrixWorld(true);
  const bones = posed ? [...character.bones.bones.values()] : [];
  const maxGapMs = scene.director.paused ? HELD_DRAW_MAX_GAP_MS : REST_DRAW_MAX_GAP_MS;
  return scene.restGate.shouldDraw(now, posed, bones, devicePixelsPerUnit(stage), scene.eyes?.pictureVersion ?? 0, maxGapMs);
}

/** When the next frame is due: asked after the frame, so that it sees the frame's own update. */
function nextFrameIn(scene: RunningScene, now: number): number | null {
  const resting = atRest(scene, now);
  return nextFrameDelay({
    resting,
    held: scene.director.paused,
    restFrameInMs: resting ? scene.pacer.untilRestFrame(now) : 0,
    secondsToBlink: scene.eyes?.secondsToNextBlink ?? Number.POSITIVE_INFINITY,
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
 * Bridge events and pointer input that may end the rest: the sleeping frame loop wakes for them. `picture`:
 * the event may change the picture by more than the pose (a new size, the mirror, a command), so the next
 * frame is drawn whatever the pose did. The pointer followed and the window's motion only count when they moved,
 * and change the picture through the pose alone.
 */
function wakeOnInput(scene: RunningScene, win: Window, wake: (picture: boolean) => void): void {
  const { bridge } = scene;
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'wheel', 'keydown']) win.addEventListener(type, () => wake(true), true);
  if (!bridge) return;
  for (const subscribe of [
    bridge.onAction,
    bridge.onLocomotion,
    bridge.onPause,
    bridge.onViewport,
    bridge.onCamera,
    bridge.onDragPointer,
    bridge.onDragLift,
    bridge.onDragDirection,
    bridge.onDragEnd,
  ]) {
    subscribe(() => wake(true));
  }
  const moved = (): ((record: { x: number; y: number }) => void) => {
    let last: { x: number; y: number } | null = null;
    return (record) => {
      if (last && (record.x !== last.x || record.y !== last.y)) wake(false);
      last = { x: record.x, y: record.y };
    };
  };
  bridge.onLookPointer(moved());
  bridge.onMotion(moved());
}

/**
 * One animation-frame loop; each frame runs timing, head look, pose, eyes, hair, projection, hover, drawing.
 * At rest only some frames are due (`FramePacer`), the page sleeps in between (`FrameScheduler`), and the pose
 * is updated only for the frames due: each advances everything by the whole time that passed, so every clock
 * keeps real time. A due frame at rest is drawn once the pose has visibly moved (`RestDrawGate`). While a blink
 * plays every frame is due, and drawn when the face's picture changed or the pose moved: the body then counts as
 * still, so its shadow is not rendered again for every frame of the blink, and a frame with nothing new but the
 * face's picture draws the face's part of the picture alone. With the animation paused at rest the page sleeps
 * until the next blink (or a second at most), and the gate's safety frame comes seldom: nothing moves then.
 */
export function startFrameLoop(scene: RunningScene, win: Window, doc: Document): void {
  const { stage } = scene;
  const clock = new FrameClock(performance.now());
  const frame = (now: number): void => {
    try {
      const resting = atRest(scene, now);
      const still = resting || atRest(scene, now, false);
      const due = scene.pacer.isDue(now, resting);
      if (due) for (const step of frameSteps(clock.tick(now))) advance(scene, doc, now, step.delta, step.rawDelta);
      sampleProjection(scene, now);
      if (scene.desktop && scene.character) scene.pointer?.hoverCheck(now);
      stage.controls?.update();
      if (due && worthDrawing(scene, now, still)) {
        scene.drawing.draw(scene.character, !still, { decal: scene.eyes?.decal ?? null, alone: scene.restGate.faceOnly });
      }
    } finally {
      // Asked after the frame (a frame that ended the rest is followed at once), and even when it failed.
      scheduler.next(nextFrameIn(scene, now));
    }
  };
  const scheduler = new FrameScheduler(
    {
      requestAnimationFrame: (callback) => win.requestAnimationFrame(callback),
      setTimeout: (callback, ms) => win.setTimeout(callback, ms),
      clearTimeout: (id) => win.clearTimeout(id),
    },
    frame,
  );
  const wake = (picture: boolean): void => {
    if (picture) scene.restGate.wake();
    scheduler.wake();
  };
  scene.redraw = () => wake(true);
  wakeOnInput(scene, win, wake);
  scheduler.next(null);
}
