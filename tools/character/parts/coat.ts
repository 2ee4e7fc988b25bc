import { Vector3 } from 'three';
import { DEG, lerp } from '../math';
import { MeshBuilder, type BuiltMesh } from '../meshBuilder';
import { interpolateTable } from '../profile';
import { bodyField, coatField } from '../skinWeights';
import { SIDES } from '../skeleton';
import { addSleeve } from './sleeve';

/** Height → half-width, half-depth, forward shift, half-angle of the front opening (degrees). */
const COAT_PROFILE: readonly (readonly number[])[] = [
  [0.26, 0.42, 0.335, -0.02, 42],
  [0.36, 0.4, 0.318, -0.015, 40],
  [0.48, 0.365, 0.29, -0.01, 37],
  [0.62, 0.32, 0.255, -0.005, 34],
  [0.74, 0.3, 0.238, 0.0, 31],
  [0.86, 0.298, 0.236, 0.005, 29],
  [0.98, 0.306, 0.238, 0.012, 27],
  [1.07, 0.314, 0.232, 0.008, 26],
  [1.13, 0.306, 0.216, 0.0, 27],
  [1.18, 0.25, 0.185, -0.006, 29],
  [1.225, 0.17, 0.15, -0.012, 36],
  [1.27, 0.16, 0.144, -0.016, 42],
  [1.305, 0.17, 0.154, -0.02, 50],
];

const ARC_POINTS = 30;
const THICKNESS = 0.016;

/** A point on the coat's outer surface at height y, angle θ (from the front towards +x), pushed out by `out`. */
function coatPoint(y: number, theta: number, out: number): Vector3 {
  const [w, d, shift] = interpolateTable(COAT_PROFILE, y) as [number, number, number, number];
  const e = 2 / 2.2;
  const s = Math.sin(theta);
  const c = Math.cos(theta);
  return new Vector3((w + out) * Math.sign(s) * Math.abs(s) ** e, y, shift - 0.01 + (d + out) * Math.sign(c) * Math.abs(c) ** e);
}

/** Height → angular width of a lapel (degrees): a point at the bottom, widest below the collar. */
const LAPEL: readonly (readonly number[])[] = [
  [0.84, 0],
  [0.98, 16],
  [1.1, 26],
  [1.17, 22],
  [1.225, 14],
];

/**
 * The lapels: thin flaps folded back over the front edges, from the collar down to a point at the
 * waist, each a closed sliver so it has an edge of its own.
 */
function addLapels(builder: MeshBuilder): void {
  const heights = LAPEL.map(([y]) => y!);
  for (const side of [1, -1]) {
    const rows = heights.map((y) => {
      const [w] = interpolateTable(LAPEL, y) as [number];
      const gap = (interpolateTable(COAT_PROFILE, y)[3]! - 1.5) * DEG;
      const points: Vector3[] = [];
      const count = 8;
      // Outer face from the fold to the lapel's edge, then the underside back to the fold.
      for (let k = 0; k < count; k++) points.push(coatPoint(y, gap + (w * DEG * k) / (count - 1), 0.02 - 0.004 * (k / (count - 1))));
      for (let k = count - 1; k >= 0; k--) points.push(coatPoint(y, gap + (w * DEG * k) / (count - 1), 0.005));
      // The right lapel is the mirror image; reversing the order keeps its faces outwards.
      return side === 1 ? points : points.map((p) => new Vector3(-p.x, p.y, p.z)).reverse();
    });
    const onSide = (p: Vector3) => (side === 1 ? p : new Vector3(-p.x, p.y, p.z));
    builder.addGrid(rows, coatField, {
      wrap: true,
      capStart: onSide(coatPoint(heights[0]! - 0.02, (interpolateTable(COAT_PROFILE, heights[0]!)[3]! - 1) * DEG, 0.012)),
      capEnd: onSide(coatPoint(1.24, (interpolateTable(COAT_PROFILE, 1.24)[3]! + 4) * DEG, 0.01)),
    });
  }
}

/**
 * One horizontal section of the coat: the outer arc round the back from one front edge to the other,
 * then the inner arc back, so the open front shows the cloth's edge instead of a paper-thin sheet.
 */
function coatSection(y: number, thickness: number, inset = 0): Vector3[] {
  const [w, d, shift, gap] = interpolateTable(COAT_PROFILE, y) as [number, number, number, number];
  const start = gap * DEG;
  const end = 2 * Math.PI - gap * DEG;
  const e = 2 / 2.2;
  const at = (theta: number, offset: number): Vector3 => {
    const s = Math.sin(theta);
    const c = Math.cos(theta);
    return new Vector3(
      (w - inset - offset) * Math.sign(s) * Math.abs(s) ** e,
      y,
      shift - 0.01 + (d - inset - offset) * Math.sign(c) * Math.abs(c) ** e,
    );
  };
  const points: Vector3[] = [];
  for (let k = 0; k < ARC_POINTS; k++) points.push(at(lerp(start, end, k / (ARC_POINTS - 1)), 0));
  for (let k = ARC_POINTS - 1; k >= 0; k--) points.push(at(lerp(start, end, k / (ARC_POINTS - 1)), thickness));
  return points;
}

/** "长外套": the long open coat with a stand-up collar and long sleeves with turned-up cuffs. */
export function buildCoat(): BuiltMesh {
  const builder = new MeshBuilder('长外套');
  const heights = COAT_PROFILE.map(([y]) => y!);
  const rows: Vector3[][] = [coatSection(heights[0]! - 0.006, 0, THICKNESS / 2)];
  for (const y of heights) rows.push(coatSection(y, THICKNESS));
  rows.push(coatSection(heights[heights.length - 1]! + 0.006, 0, THICKNESS / 2));
  builder.addGrid(rows, coatField, { wrap: true });
  addLapels(builder);
  for (const side of SIDES) {
    addSleeve(
      builder,
      side,
      [
        [-0.1, 0.07],
        [-0.04, 0.104],
        [0.06, 0.112],
        [0.18, 0.104],
        [0.28, 0.098],
        [0.34, 0.096],
        [0.355, 0.108],
        [0.43, 0.114],
        [0.44, 0.104],
        [0.425, 0.086],
        [0.37, 0.084],
      ],
      bodyField,
      16,
    );
  }
  return builder.build();
}
