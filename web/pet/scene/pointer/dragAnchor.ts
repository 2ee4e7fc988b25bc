import { Plane, Vector3, type Camera, type Object3D, type Raycaster } from 'three';

/** Canvas pixels the grip point may drift before the window's anchor is sent again. */
export const ANCHOR_TOLERANCE = 0.08;

export interface AnchorPoint {
  x: number;
  y: number;
}

/**
 * Desktop mode: tells the page bridge where the grip point lies in the window, so that it keeps that point
 * under the cursor; only when it has moved, and once after every lift or viewport record.
 */
export class DesktopDragAnchor {
  private last: AnchorPoint | null = null;

  forget(): void {
    this.last = null;
  }

  /** `grip` in canvas pixels from the top-left; `send` receives it when it is due. */
  step(grip: AnchorPoint | null, send: (anchor: AnchorPoint) => void): void {
    if (!grip) return;
    const last = this.last;
    if (last && Math.hypot(grip.x - last.x, grip.y - last.y) <= ANCHOR_TOLERANCE) return;
    this.last = { x: grip.x, y: grip.y };
    send({ x: grip.x, y: grip.y });
  }
}

const plane = new Plane();
const normal = new Vector3();
const hit = new Vector3();

/**
 * Preview: moves the root group in x and y so that the grip point comes under the pointer ray, meeting it on
 * the plane through the grip point that faces the camera. Returns false when the ray never meets that plane.
 */
export function carryToPointer(root: Object3D, grip: Vector3, raycaster: Raycaster, camera: Camera): boolean {
  camera.getWorldDirection(normal);
  plane.setFromNormalAndCoplanarPoint(normal, grip);
  if (!raycaster.ray.intersectPlane(plane, hit)) return false;
  root.position.x += hit.x - grip.x;
  root.position.y += hit.y - grip.y;
  root.updateMatrixWorld(true);
  return true;
}
