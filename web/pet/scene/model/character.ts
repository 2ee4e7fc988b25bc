import {
  AnimationMixer,
  Box3,
  MeshStandardMaterial,
  type AnimationAction,
  type AnimationClip,
  type Bone,
  type Mesh,
  type Object3D,
  type Quaternion,
  type SkinnedMesh,
} from 'three';
import { findFeet, type FootRecord } from '../pose/footPlanting';
import { HairSpring } from '../physics/hairSpring';
import { headTiltFor } from '../pose/headPose';
import { BoneTable, capturePose, type PoseRecord } from '../pose/skeletonPose';

export const HEAD_MESH = '头';
export const HAIR_MESH = '头发';
const MESH_COLOUR = 0xe6e3da;

/** `window.modelInfo`. */
export interface ModelInfo {
  size: [number, number, number];
  bones: string[];
  meshCount: number;
  clips: string[];
}

/** The loaded model and everything derived from it that the animation needs. */
export interface Character {
  model: Object3D;
  meshList: Mesh[];
  bones: BoneTable;
  restPose: PoseRecord;
  /** Rewritten every frame after the mixer; empty until the first frame. */
  sampledPose: PoseRecord;
  info: ModelInfo;
  headBone: Bone | undefined;
  gripBone: Bone | undefined;
  headTilt: Quaternion | null;
  hair: HairSpring | null;
  feet: FootRecord[];
  mixer: AnimationMixer;
  clipActions: Map<string, AnimationAction>;
}

/** Extension points of the set-up (garments, character projection, eyes) in their place in the order. */
export interface CharacterSetUpHooks {
  /** After materials, before the model is raised (garments). */
  afterMaterials?(model: Object3D, meshList: Mesh[]): void;
  /** After the model stands on y = 0 and its size is known (model info, character projection). */
  afterRaise?(meshList: Mesh[], info: ModelInfo): void;
  /** After the feet are known (eyes). */
  afterFeet?(model: Object3D, meshList: Mesh[]): void;
  /** A window-motion record that arrived before the hair existed. */
  pendingMotion?(hair: HairSpring): void;
}

function updateSkinning(model: Object3D): void {
  model.updateMatrixWorld(true);
  model.traverse((object) => {
    const skinned = object as SkinnedMesh;
    if (skinned.isSkinnedMesh) skinned.skeleton.update();
  });
}

/**
 * Model set-up, in order: into the root group, own materials, bone table and rest pose, raised onto the
 * ground, head tilt, grip bone, hair, feet, mixer with one action per clip.
 */
export function setUpCharacter(
  model: Object3D,
  clips: AnimationClip[],
  root: Object3D,
  hooks: CharacterSetUpHooks = {},
): Character {
  root.add(model);

  const meshList: Mesh[] = [];
  const bones = new BoneTable();
  model.traverse((object) => {
    const mesh = object as Mesh;
    if (mesh.isMesh) {
      mesh.material = new MeshStandardMaterial({ color: MESH_COLOUR, roughness: 0.7, metalness: 0.025 });
      mesh.castShadow = true;
      mesh.receiveShadow = true;
      mesh.frustumCulled = false;
      meshList.push(mesh);
    }
    if ((object as Bone).isBone) bones.bones.set(object.name, object as Bone);
  });
  const restPose = capturePose(bones);

  model.updateMatrixWorld(true);
  hooks.afterMaterials?.(model, meshList);

  // Skinned meshes count in their pose at load; their bone matrices are not computed before the first render.
  updateSkinning(model);
  const box = new Box3().setFromObject(model);
  model.position.y -= box.min.y;
  const size = box.getSize(box.min.clone());
  const info: ModelInfo = {
    size: [size.x, size.y, size.z],
    bones: bones.names,
    meshCount: meshList.length,
    clips: clips.map((clip) => clip.name),
  };

  hooks.afterRaise?.(meshList, info);

  model.updateMatrixWorld(true);
  const headBone = bones.boneByName('head');
  const headTilt = headBone ? headTiltFor(model, headBone) : null;
  const gripBone = bones.boneByName('neck') ?? bones.boneByName('chest');

  const hairMesh = meshList.find((mesh) => mesh.name === HAIR_MESH);
  const hair = hairMesh && headBone ? new HairSpring(hairMesh, headBone) : null;
  if (hair) hooks.pendingMotion?.(hair);

  model.updateMatrixWorld(true);
  const feet = findFeet(bones, root);

  hooks.afterFeet?.(model, meshList);

  const mixer = new AnimationMixer(model);
  const clipActions = new Map(clips.map((clip) => [clip.name, mixer.clipAction(clip)] as const));

  return {
    model,
    meshList,
    bones,
    restPose,
    sampledPose: new Map(),
    info,
    headBone,
    gripBone,
    headTilt,
    hair,
    feet,
    mixer,
    clipActions,
  };
}
