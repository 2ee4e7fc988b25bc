import { Vector3 } from 'three';
import { DESKTOP_DRAG_HEIGHT } from '../pointer/gesture';
import { SceneModes } from '../stage/viewport';
import type { PoseRig } from './poseRig';

/** The parts whose jumps show: the hands and the feet. */
export const TRACKED_PARTS = ['hand.L', 'hand.R', 'foot.L', 'foot.R'] as const;
export type TrackedPart = (typeof TRACKED_PARTS)[number];

/** Window pixels per scene unit for a pet window this high (the camera frames a fixed height). */
export const pixelsPerUnit = (windowHeight: number): number => windowHeight / SceneModes.desktop.frustumHeight;

/** Where each tracked part lies on the window's plane (the camera looks along −z), scene units. */
function partPositions(rig: PoseRig): Record<TrackedPart, [number, number]> {
  rig.character.model.updateMatrixWorld(true);
  const positions = {} as Record<TrackedPart, [number, number]>;
  const v = new Vector3();
  for (const part of TRACKED_PARTS) {
    rig.character.bones.boneByName(part)!.getWorldPosition(v);
    positions[part] = [v.x, v.y];
  }
  return positions;
}

/**
 * Runs `frames` frames of 1/60 s, calling `each` before every frame, and answers the largest distance each tracked
 * part moved on screen between two frames, in pixels of a window `windowHeight` high.
 */
export function largestFrameTravel(
  rig: PoseRig,
  frames: number,
  windowHeight: number,
  each: (frame: number) => void = () => {},
): Record<TrackedPart, number> {
  const scale = pixelsPerUnit(windowHeight);
  const largest = Object.fromEntries(TRACKED_PARTS.map((part) => [part, 0])) as Record<TrackedPart, number>;
  let previous = partPositions(rig);
  for (let frame = 0; frame < frames; frame++) {
    each(frame);
    rig.run(1, 1 / 60);
    const now = partPositions(rig);
    for (const part of TRACKED_PARTS) {
      const travel = Math.hypot(now[part][0] - previous[part][0], now[part][1] - previous[part][1]) * scale;
      largest[part] = Math.max(largest[part], travel);
    }
    previous = now;
  }
  return largest;
}

/** Holds the character up as a desktop carry does: lifted at the drag height, the pointer swinging it sideways. */
export function carry(rig: PoseRig): (frame: number) => void {
  rig.drag.gestureActive = true;
  rig.drag.gestureId = 1;
  rig.drag.dragging = true;
  rig.drag.dragHeight = DESKTOP_DRAG_HEIGHT;
  rig.drag.dragTurnTarget = -Math.PI / 4;
  rig.lift.begin();
  rig.director.choose('lift');
  return (frame) => rig.lift.setPointer(200 * Math.sin(frame / 15), 40 * Math.sin(frame / 9), (frame * 1000) / 60, 0.0143);
}

/** Lets go of a carried character as the desktop does: the gesture ends and the controller falls. */
export function release(rig: PoseRig): void {
  Object.assign(rig.drag, { gestureActive: false, gestureId: null, dragging: false, dragHeight: null, dragTurnTarget: 0 });
  rig.director.choose('fall', true);
}
