import { Vector3 } from 'three';
import { smoothstep, vec } from '../math';
import { MeshBuilder, type BuiltMesh } from '../meshBuilder';
import { interpolateTable } from '../profile';
import { bodyField, legField } from '../skinWeights';
import { HIP_JOINT_X } from '../skeleton';

/**
 * "长裤": one continuous surface from the waistband down both legs. The seat's ring of 2M points
 * narrows at the crotch into two leg loops of M + 1 points that share the front and back centre
 * vertices, so there is no seam or separate seat piece to show through the open coat.
 */
const M = 12;
const CROTCH_Y = 0.5;

/** Height → half-width, half-depth of the seat. */
const SEAT: readonly (readonly number[])[] = [
  [0.5, 0.24, 0.182],
  [0.6, 0.246, 0.184],
  [0.7, 0.232, 0.175],
  [0.78, 0.222, 0.168],
];

/** Height → radius of a trouser leg (the legs end inside the boots). */
const LEG: readonly (readonly number[])[] = [
  [0.15, 0.084],
  [0.26, 0.087],
  [0.34, 0.093],
  [0.42, 0.104],
  [0.5, 0.118],
  [0.62, 0.124],
];

const SEAT_ROWS = [0.785, 0.76, 0.71, 0.65, 0.59, 0.545, CROTCH_Y];
const LEG_ROWS = [0.46, 0.41, 0.36, 0.31, 0.26, 0.21, 0.16];

/** Point j (0…M) of a leg loop at height y; side +1 is the left leg. The loop's gap faces the other leg. */
function legPoint(side: 1 | -1, j: number, y: number): Vector3 {
  const step = (Math.PI * 2) / (M + 1);
  // Angles about the leg turn from the front towards −x (the rows run downwards).
  const inner = side === 1 ? Math.PI / 2 : -Math.PI / 2;
  const psi = inner + step / 2 + j * step;
  const r = interpolateTable(LEG, y)[0]!;
  return vec(side * HIP_JOINT_X - Math.sin(psi) * r, y, -0.01 + Math.cos(psi) * r * 0.95);
}

/** Where seat point k (of 2M) goes when the seat has become two legs. */
function seatTarget(k: number, y: number): Vector3 {
  if (k === 0) return vec(0, y, 0.06 * smoothstep(CROTCH_Y, 0.7, y));
  if (k === M) return vec(0, y, -0.08 * smoothstep(CROTCH_Y, 0.7, y));
  // k in 1…M−1 runs down the right side (−x), k in M+1…2M−1 up the left.
  return k < M ? legPoint(-1, k, y) : legPoint(1, k - M, y);
}

function seatRow(y: number): Vector3[] {
  const [w, d] = interpolateTable(SEAT, y) as [number, number];
  const blend = smoothstep(0.68, CROTCH_Y, y);
  const row: Vector3[] = [];
  for (let k = 0; k < 2 * M; k++) {
    const theta = (k / (2 * M)) * Math.PI * 2;
    const e = 2 / 2.3;
    const s = Math.sin(theta);
    const c = Math.cos(theta);
    const oval = vec(-w * Math.sign(s) * Math.abs(s) ** e, y, -0.01 + d * Math.sign(c) * Math.abs(c) ** e);
    row.push(oval.lerp(seatTarget(k, y), blend));
  }
  return row;
}

export function buildTrousers(): BuiltMesh {
  const builder = new MeshBuilder('长裤');
  // A waistband that turns in at the top, then the seat.
  const top = seatRow(SEAT_ROWS[0]!).map((p) => p.clone().multiply(vec(0.93, 1, 0.93)));
  const rows = [top.map((p) => p.clone().setY(0.77)), ...SEAT_ROWS.map(seatRow)];
  const ids = builder.addGrid(rows, bodyField, { wrap: true });
  const crotch = ids[ids.length - 1]!;
  for (const side of [-1, 1] as const) {
    // The right leg takes the seat's points 0…M, the left leg M…2M (point 2M being point 0).
    let upper = Array.from({ length: M + 1 }, (_, j) => crotch[(side === -1 ? j : M + j) % (2 * M)]!);
    for (const y of LEG_ROWS) {
      const field = legField(side);
      const lower = Array.from({ length: M + 1 }, (_, j) => {
        const p = legPoint(side, j, y);
        return builder.addVertex(p, field(p));
      });
      builder.addStrip(upper, lower, true);
      upper = lower;
    }
    const end = vec(side * HIP_JOINT_X, LEG_ROWS[LEG_ROWS.length - 1]! - 0.02, -0.01);
    const pole = builder.addVertex(end, legField(side)(end));
    for (let j = 0; j <= M; j++) builder.addTriangle(pole, upper[j]!, upper[(j + 1) % (M + 1)]!);
  }
  return builder.build();
}
