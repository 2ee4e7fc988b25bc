import { Vector3 } from 'three';
import { smoothstep } from './math';
import type { Influences, WeightField } from './meshBuilder';
import { armFrame, legFrame, LOWER_ARM_LENGTH, sided, SIDES, UPPER_ARM_LENGTH, type Side } from './skeleton';

/**
 * Skin weights are fields over bind-pose space rather than per-mesh paint: every garment that hugs the
 * body reads the same field, so a sleeve and the arm inside it (or the coat and the top) bend alike and
 * never cut through each other.
 */

type MutableInfluences = Record<string, number>;

function add(target: MutableInfluences, source: Influences, scale: number): void {
  if (scale <= 0) return;
  for (const [bone, weight] of Object.entries(source)) target[bone] = (target[bone] ?? 0) + weight * scale;
}

/** Blends a chain of bones by consecutive rising steps (each [from, to] in the same coordinate). */
function chain(bones: readonly string[], steps: readonly (readonly [number, number])[], value: number): Influences {
  const rises = steps.map(([from, to]) => smoothstep(from, to, value));
  const out: MutableInfluences = {};
  bones.forEach((bone, i) => {
    const below = i === 0 ? 1 : rises[i - 1]!;
    const above = i < rises.length ? rises[i]! : 0;
    const weight = below - above;
    if (weight > 0) out[bone] = weight;
  });
  return out;
}

export function rigid(bone: string): WeightField {
  return () => ({ [bone]: 1 });
}

/** The trunk by height, with the collarbones taking the tops of the shoulders. */
export function trunkInfluences(p: Vector3): Influences {
  const base = chain(
    ['hips', 'spine', 'chest', 'neck', 'head'],
    [
      [0.7, 0.86],
      [0.9, 1.04],
      [1.22, 1.32],
      [1.34, 1.44],
    ],
    p.y,
  );
  const chest = base['chest'] ?? 0;
  if (chest <= 0) return base;
  const out: MutableInfluences = { ...base };
  const side: Side = p.x >= 0 ? 1 : -1;
  const collar = 0.7 * smoothstep(1.0, 1.14, p.y) * smoothstep(0.06, 0.22, Math.abs(p.x));
  out['chest'] = chest * (1 - collar);
  out[sided('shoulder', side)] = chest * collar;
  return out;
}

/** How far along the arm (from the upper_arm joint) and how far from its axis a point lies. */
export function armCoordinates(side: Side, p: Vector3): { along: number; radial: number } {
  const arm = armFrame(side);
  const offset = p.clone().sub(arm.shoulder);
  const along = offset.dot(arm.along);
  const radial = offset.addScaledVector(arm.along, -along).length();
  return { along, radial };
}

/** Share of the arm (against the trunk) at a point: past the shoulder joint and near the arm's axis. */
export function armShare(side: Side, p: Vector3, reach: readonly [number, number] = [0.13, 0.22]): number {
  if (Math.sign(p.x) !== side) return 0;
  const { along, radial } = armCoordinates(side, p);
  return smoothstep(-0.06, 0.09, along) * (1 - smoothstep(reach[0], reach[1], radial));
}

/**
 * Garment trunks reach further from the arm's axis, so a top and the coat over it (at different
 * distances from the arm) take the same share and move together instead of crossing.
 */
const TRUNK_REACH = [0.2, 0.34] as const;

/** The arm chain by distance along the arm; fingers are weighted by the hand builder. */
export function armInfluences(side: Side, p: Vector3): Influences {
  const { along } = armCoordinates(side, p);
  return chain(
    [sided('shoulder', side), sided('upper_arm', side), sided('lower_arm', side), sided('hand', side)],
    [
      [-0.06, 0.05],
      [UPPER_ARM_LENGTH - 0.05, UPPER_ARM_LENGTH + 0.05],
      [UPPER_ARM_LENGTH + LOWER_ARM_LENGTH - 0.015, UPPER_ARM_LENGTH + LOWER_ARM_LENGTH + 0.035],
    ],
    along,
  );
}

/** Share of the legs (against the hips) by height: the crotch and below belong to the legs. */
export function legShare(p: Vector3): number {
  return smoothstep(0.66, 0.46, p.y);
}

/** Share of the left leg among the two at a point (the right leg takes the rest). */
export function leftLegShare(p: Vector3): number {
  return smoothstep(-0.07, 0.07, p.x);
}

/** One leg's chain by height, the front of the foot going to the toes. */
export function legInfluences(side: Side, p: Vector3): Influences {
  const leg = legFrame(side);
  const out: MutableInfluences = {
    ...chain(
      [sided('upper_leg', side), sided('lower_leg', side), sided('foot', side)],
      [
        [leg.knee.y + 0.05, leg.knee.y - 0.05],
        [leg.ankle.y + 0.09, leg.ankle.y - 0.005],
      ].map(([a, b]) => [-a!, -b!] as const),
      -p.y,
    ),
  };
  const foot = out[sided('foot', side)] ?? 0;
  if (foot > 0) {
    const toes = smoothstep(leg.ball.z - 0.05, leg.ball.z + 0.03, p.z);
    out[sided('foot', side)] = foot * (1 - toes);
    out[sided('toes', side)] = foot * toes;
  }
  return out;
}

/** Both legs blended across the middle, as for the crotch of the trousers. */
export function legsInfluences(p: Vector3): Influences {
  const left = leftLegShare(p);
  const out: MutableInfluences = {};
  add(out, legInfluences(1, p), left);
  add(out, legInfluences(-1, p), 1 - left);
  return out;
}

/**
 * The trunk of a garment (not its sleeves): only the cap of the shoulder goes with the arm. The sides
 * under the arm stay with the chest even though, bound in the A-pose, they lie close to the arm.
 */
export function trunkArmGate(p: Vector3): number {
  return smoothstep(1.02, 1.12, p.y);
}

function limbsAndTrunk(p: Vector3, armGate: number, reach?: readonly [number, number], withLegs = true): MutableInfluences {
  const out: MutableInfluences = {};
  let rest = 1;
  for (const side of SIDES) {
    const share = armShare(side, p, reach) * armGate;
    add(out, armInfluences(side, p), share);
    rest -= share;
  }
  const legs = withLegs ? legShare(p) * rest : 0;
  add(out, legsInfluences(p), legs);
  add(out, trunkInfluences(p), rest - legs);
  return out;
}

/** One leg below the hips, for pieces that belong to a side (boots, trouser legs): never the other leg. */
export function legField(side: Side): WeightField {
  return (p) => {
    const legs = legShare(p);
    const out: MutableInfluences = {};
    add(out, legInfluences(side, p), legs);
    add(out, trunkInfluences(p), 1 - legs);
    return out;
  };
}

/** The whole body: trunk, arms and legs blended where they meet (skin, sleeves, trouser seat). */
export const bodyField: WeightField = (p) => limbsAndTrunk(p, 1);

/** The trunk of the top: the arms take only the shoulder caps, the legs nothing (the top ends above them). */
export const garmentTrunkField: WeightField = (p) => limbsAndTrunk(p, trunkArmGate(p), TRUNK_REACH, false);

/**
 * The coat: like the body above the waist, while the skirt follows the thighs only partly and shares
 * them across a wide middle, so the back panel neither tears nor shears when the legs part.
 */
export const coatField: WeightField = (p) => {
  const out: MutableInfluences = {};
  let rest = 1;
  for (const side of SIDES) {
    const share = armShare(side, p, TRUNK_REACH) * trunkArmGate(p);
    add(out, armInfluences(side, p), share);
    rest -= share;
  }
  const legs = 0.6 * smoothstep(0.68, 0.3, p.y) * rest;
  const left = smoothstep(-0.3, 0.3, p.x);
  // Only the thigh bones: the skirt hangs from the hips, whatever the knees do.
  add(out, { [sided('upper_leg', 1)]: 1 }, legs * left);
  add(out, { [sided('upper_leg', -1)]: 1 }, legs * (1 - left));
  add(out, trunkInfluences(p), rest - legs);
  return out;
};
