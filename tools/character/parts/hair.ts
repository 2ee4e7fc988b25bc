import { Vector3 } from 'three';
import { DEG, lerp, smoothstep, vec } from '../math';
import { pathFrames, tubeRows } from '../loft';
import { MeshBuilder, type BuiltMesh } from '../meshBuilder';
import { rigid } from '../skinWeights';
import { anglesOf, HEAD_CENTER, headNormal, headPoint, headPointAtHeight } from './headShape';
import { addBackHair } from './hairBack';

/**
 * "头发": a cap over the skull, spiky clumps that give the head its star outline from the front, bangs
 * over the forehead and, at the back, the nape and a ponytail (hairBack.ts). All of it follows the head
 * bone; the bangs and the ponytail are placed where the hair springs expect them (fringe tips in front of
 * the face below y 2.65, the tail behind z −0.82 below y 1.9).
 */

const CAP_COLUMNS = 18;
const CAP_ROWS = 8;

/** Height of the hairline on the meridian θ: high on the forehead, low at the nape. */
function hairlineHeight(theta: number): number {
  const c = Math.cos(theta);
  return c >= 0 ? lerp(1.84, 2.6, smoothstep(0.3, 1, c)) : lerp(1.84, 1.56, smoothstep(0, -1, c));
}

/** The cap is thick on the crown and thins towards the hairline. */
function capThickness(t: number): number {
  return lerp(0.15, 0.08, smoothstep(0.3, 1, t));
}

function addCap(builder: MeshBuilder): void {
  const rows: Vector3[][] = [];
  const edges = Array.from({ length: CAP_COLUMNS }, (_, j) => {
    const theta = (j / CAP_COLUMNS) * Math.PI * 2;
    return { theta, phi: headPointAtHeight(theta, hairlineHeight(theta)).phi };
  });
  for (let k = 1; k <= CAP_ROWS; k++) {
    const t = k / CAP_ROWS;
    rows.push(
      edges.map(({ theta, phi: edge }) => {
        const phi = edge * Math.pow(t, 0.85);
        return headPoint(theta, phi).addScaledVector(headNormal(theta, phi), capThickness(t));
      }),
    );
  }
  // The edge turns under into the skull, so the hair reads as a solid mass with a lip.
  rows.push(edges.map(({ theta, phi }) => headPoint(theta, phi + 0.035).addScaledVector(headNormal(theta, phi), -0.02)));
  const crown = headPoint(0, 0).addScaledVector(headNormal(0, 0.001), capThickness(0));
  builder.addGrid(rows, rigid('head'), { wrap: true, capStart: crown });
}

/**
 * A lock of hair: it starts under the cap upstream (towards the crown), lies along the skull and
 * leaves it towards its tip, broad at first and narrowing to a point. Overlapping locks make the mass
 * of the hair and its spiky outline.
 */
interface Lock {
  /** Where the lock starts, as skull angles. */
  readonly theta: number;
  readonly phi: number;
  readonly tip: Vector3;
  readonly width: number;
  readonly thickness: number;
  /** Share of the length (from the tip back) over which the lock leaves the skull. */
  readonly leave: number;
  /** Distance of the lock's middle from the skull while it lies on it. */
  readonly lift: number;
  /** 0: stays a flat ribbon to the tip; 1: becomes a round cone once it leaves the skull. */
  readonly cone: number;
  /** Extra distance from the skull in the middle of the lock (volume of the fringe). */
  readonly puff?: number;
}

const LOCK_ROWS = [0, 0.22, 0.45, 0.62, 0.78, 0.92];
const LOCK_SEGMENTS = 6;

function shortestAngle(from: number, to: number): number {
  let delta = to - from;
  while (delta > Math.PI) delta -= 2 * Math.PI;
  while (delta < -Math.PI) delta += 2 * Math.PI;
  return delta;
}

function addLock(builder: MeshBuilder, lock: Lock): void {
  const target = anglesOf(lock.tip.clone().sub(HEAD_CENTER));
  const dTheta = shortestAngle(lock.theta, target.theta);
  const points: Vector3[] = [];
  const normals: Vector3[] = [];
  for (const u of LOCK_ROWS) {
    const theta = lock.theta + dTheta * u;
    const phi = lerp(lock.phi, target.phi, u);
    const normal = headNormal(theta, phi);
    const onSkull = headPoint(theta, phi).addScaledVector(normal, lock.lift + (lock.puff ?? 0) * Math.sin(Math.PI * Math.min(1, u * 1.15)));
    points.push(onSkull.lerp(lock.tip, smoothstep(1 - lock.leave, 1, u)));
    normals.push(normal);
  }
  const frames = pathFrames(points, normals[0]!);
  const rows = tubeRows(frames, LOCK_SEGMENTS, (row, theta) => {
    const u = LOCK_ROWS[row]!;
    // Widest a little past the root, narrowing steadily to a point: a long triangle seen from outside.
    const taper = Math.min(1, (1 - u) / lock.leave);
    const root = row === 0 ? 0.6 : 1;
    const width = lock.width * 0.5 * Math.pow(taper, 0.85) * root;
    // Once off the skull a spike rounds out into a cone, so it reads as a point from every side.
    const rounding = smoothstep(1 - lock.leave, 1 - lock.leave + 0.2, u) * lock.cone;
    const thickness = lerp(lock.thickness * 0.5 * root, width * 0.85, rounding);
    return [Math.cos(theta) * thickness, Math.sin(theta) * width];
  });
  builder.addGrid(rows, rigid('head'), { wrap: true, capStart: points[0]!, capEnd: lock.tip });
}

function mirror(lock: Lock): Lock {
  return { ...lock, theta: -lock.theta, tip: vec(-lock.tip.x, lock.tip.y, lock.tip.z) };
}

const SPIKE = { leave: 0.4, lift: 0.06, cone: 1 };

/** Locks of the character's left (+x) side; the right side mirrors them. */
const SIDE_LOCKS: readonly Lock[] = [
  // The outline seen from the front: top, upper side, side, lower side.
  { theta: -40 * DEG, phi: 10 * DEG, tip: vec(0.44, 3.13, -0.06), width: 0.56, thickness: 0.2, ...SPIKE },
  { theta: -66 * DEG, phi: 26 * DEG, tip: vec(1.0, 2.84, -0.1), width: 0.58, thickness: 0.2, ...SPIKE },
  { theta: -84 * DEG, phi: 48 * DEG, tip: vec(1.19, 2.2, -0.14), width: 0.58, thickness: 0.2, ...SPIKE },
  { theta: -98 * DEG, phi: 72 * DEG, tip: vec(1.02, 1.56, -0.14), width: 0.5, thickness: 0.18, ...SPIKE },
  // A lock framing the face, just outside the cheek.
  { theta: -48 * DEG, phi: 36 * DEG, tip: vec(0.7, 1.4, 0.3), width: 0.34, thickness: 0.1, leave: 0.3, lift: 0.06, cone: 0.3 },
  // The back.
  { theta: -150 * DEG, phi: 14 * DEG, tip: vec(0.56, 2.86, -1.0), width: 0.5, thickness: 0.2, ...SPIKE },
  { theta: -160 * DEG, phi: 50 * DEG, tip: vec(0.6, 1.96, -1.04), width: 0.5, thickness: 0.2, ...SPIKE },
  { theta: -130 * DEG, phi: 78 * DEG, tip: vec(0.72, 1.44, -0.76), width: 0.44, thickness: 0.18, ...SPIKE },
];

const CENTRE_LOCKS: readonly Lock[] = [{ theta: Math.PI, phi: 6 * DEG, tip: vec(0, 3.02, -0.98), width: 0.52, thickness: 0.2, ...SPIKE }];

// ── The bangs ──────────────────────────────────────────────────────────────────────────────────────────
// Their shape decides how much of the face shows: the face is a decal on the head that the hair in front of it
// hides. The locks over the eyes end above the brows, so brows and irises show below and between their tips;
// the middle lock falls between the eyes, the outer ones beside the eyes' outer corners.

const BANGS_LOCK = { thickness: 0.1, leave: 0.5, lift: 0.075, cone: 0, puff: 0.16 };

/** Bangs locks flow forward from the crown and hang over the forehead, pointed at the tips. */
const BANGS: readonly Lock[] = [
  { theta: 0, phi: 14 * DEG, tip: vec(0.03, 1.87, 0.8), width: 0.44, ...BANGS_LOCK },
  { theta: -22 * DEG, phi: 16 * DEG, tip: vec(0.36, 2.16, 0.74), width: 0.42, ...BANGS_LOCK },
  { theta: 22 * DEG, phi: 16 * DEG, tip: vec(-0.36, 2.17, 0.74), width: 0.42, ...BANGS_LOCK },
  { theta: -40 * DEG, phi: 22 * DEG, tip: vec(0.7, 1.86, 0.5), width: 0.36, ...BANGS_LOCK },
  { theta: 40 * DEG, phi: 22 * DEG, tip: vec(-0.7, 1.88, 0.5), width: 0.36, ...BANGS_LOCK },
];

function addBangs(builder: MeshBuilder): void {
  for (const lock of BANGS) addLock(builder, lock);
}

export function buildHair(): BuiltMesh {
  const builder = new MeshBuilder('头发');
  addCap(builder);
  for (const lock of SIDE_LOCKS) {
    addLock(builder, lock);
    addLock(builder, mirror(lock));
  }
  for (const lock of CENTRE_LOCKS) addLock(builder, lock);
  addBangs(builder);
  addBackHair(builder);
  return builder.build();
}
