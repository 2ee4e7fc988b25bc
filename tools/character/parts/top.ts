import { Vector3 } from 'three';
import { MeshBuilder, type BuiltMesh } from '../meshBuilder';
import { interpolateTable } from '../profile';
import { bodyField, garmentTrunkField } from '../skinWeights';
import { SIDES } from '../skeleton';
import { addSleeve } from './sleeve';

/** Height → half-width, half-depth, forward shift of the top's trunk. */
export const TOP_PROFILE: readonly (readonly number[])[] = [
  [0.56, 0.272, 0.21, 0.0],
  [0.64, 0.264, 0.203, 0.0],
  [0.74, 0.25, 0.19, 0.0],
  [0.84, 0.248, 0.19, 0.005],
  [0.94, 0.262, 0.2, 0.012],
  [1.04, 0.272, 0.2, 0.012],
  [1.11, 0.26, 0.186, 0.006],
  [1.16, 0.226, 0.164, 0.0],
  [1.2, 0.17, 0.136, -0.005],
  [1.225, 0.122, 0.108, -0.01],
];

/** Points of a horizontal ring of a trunk, turning about +y from the front. */
export function trunkRing(y: number, halfWidth: number, halfDepth: number, shift: number, segments: number, exponent = 2.3): Vector3[] {
  const points: Vector3[] = [];
  const e = 2 / exponent;
  for (let j = 0; j < segments; j++) {
    const theta = (j / segments) * Math.PI * 2;
    const s = Math.sin(theta);
    const c = Math.cos(theta);
    points.push(new Vector3(halfWidth * Math.sign(s) * Math.abs(s) ** e, y, shift - 0.01 + halfDepth * Math.sign(c) * Math.abs(c) ** e));
  }
  return points;
}

const SEGMENTS = 28;

/** "内搭短袖": the short-sleeved top — trunk with turned-in hem and neckline, and two short sleeves. */
export function buildTop(): BuiltMesh {
  const builder = new MeshBuilder('内搭短袖');
  const ring = (y: number, inset = 0) => {
    const [w, d, shift] = interpolateTable(TOP_PROFILE, y);
    return trunkRing(y, w! - inset, d! - inset, shift!, SEGMENTS);
  };
  const rows: Vector3[][] = [ring(0.62, 0.016), ring(0.56)];
  for (const [y] of TOP_PROFILE.slice(1)) rows.push(ring(y!));
  const [w, d, shift] = TOP_PROFILE[TOP_PROFILE.length - 1]!.slice(1);
  rows.push(trunkRing(1.19, w! - 0.014, d! - 0.014, shift!, SEGMENTS));
  builder.addGrid(rows, garmentTrunkField, { wrap: true });
  for (const side of SIDES) {
    addSleeve(
      builder,
      side,
      [
        [0.02, 0.08],
        [0.05, 0.094],
        [0.08, 0.097],
        [0.15, 0.096],
        [0.17, 0.092],
        [0.16, 0.079],
        [0.11, 0.077],
      ],
      bodyField,
    );
  }
  return builder.build();
}
