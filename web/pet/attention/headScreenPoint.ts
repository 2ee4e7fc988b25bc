import { Vector3, type Camera, type Object3D } from 'three';
import type { ScreenPoint } from './lookPointer';

/** The look is measured from a point this far (scene units) above the head bone: about the eyes. */
export const HEAD_POINT_RAISE = 0.28;

const point = new Vector3();

/** Where the head point appears on the page: projected by the scene camera into the canvas's rectangle. */
export function headScreenPoint(headBone: Object3D, camera: Camera, canvas: Pick<Element, 'getBoundingClientRect'>): ScreenPoint {
  headBone.getWorldPosition(point);
  point.y += HEAD_POINT_RAISE;
  point.project(camera);
  const rect = canvas.getBoundingClientRect();
  return { x: rect.left + ((point.x + 1) * rect.width) / 2, y: rect.top + ((1 - point.y) * rect.height) / 2 };
}
