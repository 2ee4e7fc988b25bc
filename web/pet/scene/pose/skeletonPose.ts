import { Quaternion, Vector3, type Bone, type Object3D } from 'three';

/** One bone's local transform. */
export interface BoneTransform {
  quaternion: Quaternion;
  position: Vector3;
  scale: Vector3;
}

/** Bone name → transform copies. */
export type PoseRecord = Map<string, BoneTransform>;

/** The model's bones under the names the loader gave them (it strips "." from node names). */
export class BoneTable {
  readonly bones = new Map<string, Bone>();

  constructor(model?: Object3D) {
    model?.traverse((object) => {
      if ((object as Bone).isBone) this.bones.set(object.name, object as Bone);
    });
  }

  /** Looks a bone up by its dotted model name ("foot.L"), or by the name as given. */
  boneByName(name: string): Bone | undefined {
    return this.bones.get(name.replace(/\./g, '')) ?? this.bones.get(name);
  }

  get names(): string[] {
    return [...this.bones.keys()];
  }
}

/** Copies of every bone's quaternion, position and scale, reusing `into`'s vectors. */
export function capturePose(table: BoneTable, into: PoseRecord = new Map()): PoseRecord {
  for (const [name, bone] of table.bones) {
    let record = into.get(name);
    if (!record) {
      record = { quaternion: new Quaternion(), position: new Vector3(), scale: new Vector3() };
      into.set(name, record);
    }
    record.quaternion.copy(bone.quaternion);
    record.position.copy(bone.position);
    record.scale.copy(bone.scale);
  }
  return into;
}

/** Puts every bone listed in `pose` back to its recorded transform. */
export function restorePose(table: BoneTable, pose: PoseRecord): void {
  for (const [name, record] of pose) {
    const bone = table.bones.get(name);
    if (!bone) continue;
    bone.quaternion.copy(record.quaternion);
    bone.position.copy(record.position);
    bone.scale.copy(record.scale);
  }
}
