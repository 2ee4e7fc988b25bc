import { isLocomotionMode } from '../../desktop/locomotionModes';
import type { LocomotionState } from '../../desktop/locomotionState';
import { WALK_HEADING, type ActionDirector } from './actionDirector';

/** Desktop mode: the scene mirrors the desktop controller's mode in its animation. */
export function reactToLocomotion(director: ActionDirector, state: Pick<LocomotionState, 'mode' | 'direction'>): void {
  const { mode, direction } = state;
  if (mode === 'fall' || mode === 'land') {
    director.automaticWalk = false;
    director.walkHeadingTarget = 0;
    if (director.mode !== mode) director.choose(mode, true);
    return;
  }
  // Not internal: the bridge must hear that the character stands again.
  if (mode === 'idle' && (director.mode === 'fall' || director.mode === 'land')) director.choose('breath');
  if (isLocomotionMode(mode)) {
    director.automaticWalk = true;
    director.walkHeadingTarget = direction * WALK_HEADING;
    if (director.mode !== mode) director.choose(mode, true);
    return;
  }
  director.walkHeadingTarget = 0;
  if (director.automaticWalk) {
    director.automaticWalk = false;
    director.choose('breath', true);
  }
}
