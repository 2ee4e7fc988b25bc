/**
 * Where the face lies in the drawn picture. A frame that changes only the face's picture (a blink's frame at
 * rest) redraws just this rectangle; everything the face's new picture can touch lies inside it.
 */
import { Vector3, type Camera, type SkinnedMesh } from 'three';
import { PixelExtent, type PixelRect } from '../utils/pixelRect';

/** Room around the face's vertices: rounding of the scissor and the outline's partial pixels. */
export const FACE_MARGIN_PIXELS = 3;

const vertex = new Vector3();

/**
 * The rectangle holding every vertex of the face decal as posed now (its world matrices up to date), widened by
 * the margin and cut to a `width` × `height` buffer; null when the decal has no vertex on the buffer.
 */
export function faceRect(decal: SkinnedMesh, camera: Camera, width: number, height: number): PixelRect | null {
  const count = decal.geometry.getAttribute('position')?.count ?? 0;
  const extent = new PixelExtent(width, height);
  for (let i = 0; i < count; i++) extent.add(decal.getVertexPosition(i, vertex).applyMatrix4(decal.matrixWorld).project(camera));
  return extent.rect(FACE_MARGIN_PIXELS);
}
