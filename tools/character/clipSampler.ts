import { Bone, Quaternion, Vector3 } from 'three';
import type { SampledClip } from './clipTypes';
import { combinePoses, poseRotations, type BodyPose } from './poses';
import { boneDefinition, legFrame, SIDES, sided, SKELETON, UNANIMATED_BONES } from './skeleton';

/** Clips are authored and sampled at 24 frames per second; a clip of n frames lasts n / 24 s. */
export const FRAME_RATE = 24;

export interface ClipDefinition {
  readonly name: string;
  /** Length in frames; the last sample sits at frames / 24 s. */
  readonly frames: number;
  /** Loops end on exactly their first pose, so repeating shows no pop. */
  readonly loop: boolean;
  readonly pose: (time: number) => BodyPose;
}

/**
 * Poses at key times, eased through with cubic Hermite curves whose slopes come from the neighbouring
 * keys (zero at the ends), so motion flows through keys instead of stopping at each.
 */
export function keyframes(keys: readonly (readonly [number, BodyPose])[], time: number): BodyPose {
  if (time <= keys[0]![0]) return keys[0]![1];
  const last = keys.length - 1;
  if (time >= keys[last]![0]) return keys[last]![1];
  let i = 0;
  while (keys[i + 1]![0] < time) i++;
  const [t0, p0] = keys[i]!;
  const [t1, p1] = keys[i + 1]!;
  const span = t1 - t0;
  const u = (time - t0) / span;
  const h00 = 2 * u ** 3 - 3 * u ** 2 + 1;
  const h10 = u ** 3 - 2 * u ** 2 + u;
  const h01 = -2 * u ** 3 + 3 * u ** 2;
  const h11 = u ** 3 - u ** 2;
  const terms: [BodyPose, number][] = [
    [p0, h00],
    [p1, h01],
  ];
  // Slope at a key = (next − previous) / (their time gap); the end keys have none.
  const slope = (k: number, weight: number) => {
    if (k <= 0 || k >= last) return;
    const gap = keys[k + 1]![0] - keys[k - 1]![0];
    terms.push([keys[k + 1]![1], (weight * span) / gap], [keys[k - 1]![1], (-weight * span) / gap]);
  };
  slope(i, h10);
  slope(i + 1, h11);
  return combinePoses(terms);
}

/** Points under the boots (bind pose) with the bone that carries each. */
function solePoints(): { bone: string; point: Vector3 }[] {
  const points: { bone: string; point: Vector3 }[] = [];
  for (const side of SIDES) {
    const x = legFrame(side).ankle.x;
    for (const dx of [-0.08, 0.08]) {
      points.push({ bone: sided('foot', side), point: new Vector3(x + dx, -0.026, -0.12) });
      points.push({ bone: sided('foot', side), point: new Vector3(x + dx, -0.026, 0.12) });
      points.push({ bone: sided('toes', side), point: new Vector3(x + dx * 0.8, -0.02, 0.24) });
    }
  }
  return points;
}

export const SOLE_BOTTOM = -0.026;

/** A posable copy of the skeleton for forward kinematics. */
export class Rig {
  readonly bones = new Map<string, Bone>();
  private readonly soles = solePoints();

  constructor() {
    for (const definition of SKELETON) {
      const bone = new Bone();
      bone.name = definition.name;
      const parent = definition.parent ? this.bones.get(definition.parent)! : null;
      bone.position.copy(parent ? definition.position.clone().sub(boneDefinition(definition.parent!).position) : definition.position);
      parent?.add(bone);
      this.bones.set(definition.name, bone);
    }
  }

  get root(): Bone {
    return this.bones.get('hips')!;
  }

  apply(rotations: ReadonlyMap<string, Quaternion>, hipsPosition: Vector3): void {
    for (const [name, bone] of this.bones) bone.quaternion.copy(rotations.get(name) ?? new Quaternion());
    this.root.position.copy(hipsPosition);
    this.root.updateMatrixWorld(true);
  }

  /** World position of a bind-pose point carried rigidly by a bone. */
  carried(bone: string, bindPoint: Vector3): Vector3 {
    return bindPoint.clone().sub(boneDefinition(bone).position).applyMatrix4(this.bones.get(bone)!.matrixWorld);
  }

  lowestSole(): number {
    return Math.min(...this.soles.map(({ bone, point }) => this.carried(bone, point).y));
  }
}

export function sampleClip(definition: ClipDefinition): SampledClip {
  const rig = new Rig();
  const times: number[] = [];
  const rotations = new Map<string, Quaternion[]>();
  const hipsPositions: Vector3[] = [];
  for (const bone of SKELETON) if (!UNANIMATED_BONES.includes(bone.name)) rotations.set(bone.name, []);
  const hipsBind = boneDefinition('hips').position;
  for (let frame = 0; frame <= definition.frames; frame++) {
    const time = frame / FRAME_RATE;
    const body = definition.pose(definition.loop && frame === definition.frames ? 0 : time);
    const posed = poseRotations(body);
    const hips = hipsBind.clone().add(posed.hips);
    rig.apply(posed.rotations, hips);
    hips.y += (SOLE_BOTTOM + body.air - rig.lowestSole()) * body.grounding;
    times.push(time);
    hipsPositions.push(hips);
    for (const [bone, track] of rotations) {
      const q = posed.rotations.get(bone)!.clone();
      // Neighbouring keys on the same hemisphere, so linear interpolation takes the short way.
      const previous = track[track.length - 1];
      if (previous && previous.dot(q) < 0) q.set(-q.x, -q.y, -q.z, -q.w);
      track.push(q);
    }
  }
  return { name: definition.name, times, rotations, hipsPositions };
}
