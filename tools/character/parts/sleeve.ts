import type { Vector3 } from 'three';
import { tubeRows, type PathFrame } from '../loft';
import type { MeshBuilder, WeightField } from '../meshBuilder';
import { armFrame, type Side } from '../skeleton';

/**
 * A sleeve around the arm: stations of [distance along the arm, radius]. The last stations may run back
 * up the arm with a smaller radius, turning the cuff inwards so the sleeve has a visible thickness.
 */
export function addSleeve(builder: MeshBuilder, side: Side, stations: readonly (readonly [number, number])[], field: WeightField, segments = 14): void {
  const arm = armFrame(side);
  const path: Vector3[] = stations.map(([d]) => arm.shoulder.clone().addScaledVector(arm.along, d));
  // One frame for every row, also for the rows that run back up inside: the fold then keeps its shape
  // and the inner surface faces the arm.
  const binormal = arm.along.clone().cross(arm.across);
  const frames: PathFrame[] = path.map((origin) => ({ origin, tangent: arm.along, normal: arm.across, binormal }));
  const rows = tubeRows(frames, segments, (row, theta) => {
    const r = stations[row]![1];
    return [Math.cos(theta) * r, Math.sin(theta) * r * 0.95];
  });
  // The root is closed: when the arm swings up, the end buried in the shoulder must not open a window
  // into the sleeve.
  builder.addGrid(rows, field, { wrap: true, capStart: path[0]!.clone().addScaledVector(arm.along, -0.03) });
}
