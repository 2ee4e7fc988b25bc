import { MathUtils } from 'three';
import { isLocomotionMode, LocomotionModes } from '../../desktop/locomotionModes';
import { LANDED_HEIGHT, WALK_HEADING, type ActionDirector } from './actionDirector';

/** Model width assumed before the model's size is known. */
export const DEFAULT_MODEL_WIDTH = 2.2;
const RETURN_SPEED = 0.6875;
const RETURN_HEADING = MathUtils.degToRad(45);
const ARRIVED = 0.005;
const MIN_AREA_WIDTH = 0.2;

/** Half the width of the walking area [−e, e]: the view, less a tenth of the model's width. */
export function walkBounds(viewHalfWidth: number, zoom: number, modelWidth = DEFAULT_MODEL_WIDTH): number {
  return Math.max(0, viewHalfWidth / zoom - 0.1 * modelWidth);
}

/** Preview only: the x a lifted character released outside the walking area walks back to. */
export function returnTarget(x: number, viewHalfWidth: number, zoom: number, modelWidth = DEFAULT_MODEL_WIDTH): number {
  const s = Math.max(0, viewHalfWidth / zoom - 0.25 * modelWidth);
  return MathUtils.clamp(x, -s, s);
}

/**
 * One frame of the preview's own walking: the return walk after a release outside the view, the spontaneous
 * walks now and then, and turning at the walking area's edges. `extent` is half the area's width.
 */
export function stepPreviewWalker(director: ActionDirector, dt: number, extent: number): void {
  if (director.desktop || director.gesture.gestureActive || director.paused) return;
  const { body } = director;

  if (director.webReturnX !== null) {
    if (Math.abs(body.lift) > LANDED_HEIGHT) return;
    const target = director.webReturnX;
    const direction = Math.sign(target - body.x);
    director.automaticWalk = true;
    director.walkHeadingTarget = direction * RETURN_HEADING;
    if (director.mode !== 'walk') director.choose('walk', true);
    body.x += direction * Math.min(Math.abs(target - body.x), RETURN_SPEED * dt);
    if (Math.abs(target - body.x) < ARRIVED) {
      director.webReturnX = null;
      director.choose('breath');
    }
    return;
  }

  if (director.mode === 'breath' && director.time >= director.nextWalkTime && 2 * extent > MIN_AREA_WIDTH) {
    director.walkDirection = director.random() < 0.5 ? -1 : 1;
    director.walkRemaining = 3 + director.random() * 5;
    director.automaticWalk = true;
    director.walkHeadingTarget = director.walkDirection * WALK_HEADING;
    director.choose('walk', true);
  }

  if (!director.automaticWalk || !isLocomotionMode(director.mode)) return;
  director.walkRemaining -= dt;
  if (director.walkRemaining <= 0) {
    director.choose('breath');
    return;
  }
  const next = body.x + director.walkDirection * LocomotionModes.walk.webSpeed * dt;
  if (next < -extent || next > extent) {
    director.walkDirection = director.walkDirection === 1 ? -1 : 1;
    director.walkHeadingTarget = director.walkDirection * WALK_HEADING;
  }
  body.x = MathUtils.clamp(next, -extent, extent);
}
