import { Vector3 } from 'three';
import { addBlob } from '../blob';
import { MeshBuilder, type BuiltMesh } from '../meshBuilder';
import { rigid } from '../skinWeights';

/** Where the clip sits: over the fringe on the front left (+x) of the head. */
const SPOT = { x: 0.5, y: 2.42 };

/**
 * "立方体.001": a small rounded-box hair clip pinning the fringe on the front left of the head. It is
 * laid on the outside of the finished hair, so it never sinks into a lock.
 */
export function buildHairClip(hair: BuiltMesh): BuiltMesh {
  const builder = new MeshBuilder('立方体.001');
  let front = -Infinity;
  for (let v = 0; v < hair.positions.length; v += 3) {
    const x = hair.positions[v]!;
    const y = hair.positions[v + 1]!;
    if (Math.abs(x - SPOT.x) < 0.12 && Math.abs(y - SPOT.y) < 0.12) front = Math.max(front, hair.positions[v + 2]!);
  }
  if (!Number.isFinite(front)) throw new Error('no hair under the clip');
  const center = new Vector3(SPOT.x, SPOT.y, front + 0.015);
  // Lying on the fringe, slanting down towards the face, tipped to follow the head's curve.
  const normal = new Vector3(0.45, 0.2, 1).normalize();
  const long = new Vector3(-0.35, 1, 0).addScaledVector(normal, -new Vector3(-0.35, 1, 0).dot(normal)).normalize();
  const across = long.clone().cross(normal).normalize();
  addBlob(builder, { center, axes: [across, long, normal], radii: [0.05, 0.13, 0.035], boxiness: 4, rows: 10, columns: 12 }, rigid('head'));
  return builder.build();
}
