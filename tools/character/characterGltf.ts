import { Matrix4 } from 'three';
import { BinaryBuffer, packGlb } from './glbContainer';
import type { BuiltMesh } from './meshBuilder';
import type { SampledClip } from './clipTypes';
import { boneIndex, type BoneDefinition } from './skeleton';

const FLOAT = 5126;
const UNSIGNED_BYTE = 5121;
const UNSIGNED_SHORT = 5123;
const UNSIGNED_INT = 5125;
const ARRAY_BUFFER = 34962;
const ELEMENT_ARRAY_BUFFER = 34963;

export interface CharacterData {
  readonly bones: readonly BoneDefinition[];
  /** In the order the file lists them (the order a scene traversal meets them). */
  readonly meshes: readonly BuiltMesh[];
  readonly clips: readonly SampledClip[];
}

interface Accessor {
  bufferView: number;
  componentType: number;
  count: number;
  type: 'SCALAR' | 'VEC3' | 'VEC4' | 'MAT4';
  min?: number[];
  max?: number[];
}

/** Component-wise bounds, rounded to float32 like the data they describe. */
function bounds(values: Float32Array, size: number): { min: number[]; max: number[] } {
  const min = new Array<number>(size).fill(Infinity);
  const max = new Array<number>(size).fill(-Infinity);
  for (let i = 0; i < values.length; i++) {
    const c = i % size;
    min[c] = Math.min(min[c]!, values[i]!);
    max[c] = Math.max(max[c]!, values[i]!);
  }
  return { min: min.map(Math.fround), max: max.map(Math.fround) };
}

/** The character as a glTF 2.0 binary: one armature node holding the bone tree and the skinned meshes. */
export function characterGlb(character: CharacterData): Uint8Array {
  const binary = new BinaryBuffer();
  const accessors: Accessor[] = [];
  const accessor = (entry: Accessor): number => accessors.push(entry) - 1;

  const boneNode = (name: string): number => 1 + boneIndex(name);
  const nodes: Record<string, unknown>[] = [{ name: 'Armature', children: [] as number[] }];
  const children = new Map<string, number[]>();
  for (const bone of character.bones) {
    if (bone.parent) children.set(bone.parent, [...(children.get(bone.parent) ?? []), boneNode(bone.name)]);
  }
  for (const bone of character.bones) {
    const parent = bone.parent ? character.bones[boneIndex(bone.parent)]!.position : null;
    const local = parent ? bone.position.clone().sub(parent) : bone.position.clone();
    const node: Record<string, unknown> = { name: bone.name, translation: local.toArray().map(Math.fround) };
    const kids = children.get(bone.name);
    if (kids) node['children'] = kids;
    nodes.push(node);
  }
  const roots = character.bones.filter((bone) => bone.parent === null).map((bone) => boneNode(bone.name));

  const inverseBind = new Float32Array(character.bones.length * 16);
  character.bones.forEach((bone, i) => {
    new Matrix4().makeTranslation(bone.position.clone().negate()).toArray(inverseBind, i * 16);
  });
  const skin = {
    joints: character.bones.map((bone) => boneNode(bone.name)),
    inverseBindMatrices: accessor({ bufferView: binary.add(inverseBind), componentType: FLOAT, count: character.bones.length, type: 'MAT4' }),
    skeleton: roots[0],
  };

  const meshes = character.meshes.map((mesh) => {
    const count = mesh.positions.length / 3;
    const joints = new Uint8Array(count * 4);
    mesh.joints.forEach((names, v) => names.forEach((name, slot) => (joints[v * 4 + slot] = name ? boneIndex(name) : 0)));
    const wide = count > 65535;
    const indices = wide ? Uint32Array.from(mesh.indices) : Uint16Array.from(mesh.indices);
    const attributes = {
      POSITION: accessor({
        bufferView: binary.add(mesh.positions, ARRAY_BUFFER),
        componentType: FLOAT,
        count,
        type: 'VEC3',
        ...bounds(mesh.positions, 3),
      }),
      NORMAL: accessor({ bufferView: binary.add(mesh.normals, ARRAY_BUFFER), componentType: FLOAT, count, type: 'VEC3' }),
      JOINTS_0: accessor({ bufferView: binary.add(joints, ARRAY_BUFFER), componentType: UNSIGNED_BYTE, count, type: 'VEC4' }),
      WEIGHTS_0: accessor({ bufferView: binary.add(mesh.weights, ARRAY_BUFFER), componentType: FLOAT, count, type: 'VEC4' }),
    };
    const indexAccessor = accessor({
      bufferView: binary.add(indices, ELEMENT_ARRAY_BUFFER),
      componentType: wide ? UNSIGNED_INT : UNSIGNED_SHORT,
      count: indices.length,
      type: 'SCALAR',
    });
    return { name: mesh.name, primitives: [{ attributes, indices: indexAccessor, mode: 4 }] };
  });
  const meshNodes = character.meshes.map((mesh, i) => nodes.push({ name: mesh.name, mesh: i, skin: 0 }) - 1);
  nodes[0]!['children'] = [...roots, ...meshNodes];

  const animations = character.clips.map((clip) => {
    const times = Float32Array.from(clip.times);
    const input = accessor({ bufferView: binary.add(times), componentType: FLOAT, count: times.length, type: 'SCALAR', ...bounds(times, 1) });
    const samplers: { input: number; output: number; interpolation: 'LINEAR' }[] = [];
    const channels: { sampler: number; target: { node: number; path: string } }[] = [];
    for (const [bone, rotations] of clip.rotations) {
      const values = new Float32Array(rotations.length * 4);
      rotations.forEach((q, i) => q.toArray(values, i * 4));
      const output = accessor({ bufferView: binary.add(values), componentType: FLOAT, count: rotations.length, type: 'VEC4' });
      channels.push({ sampler: samplers.push({ input, output, interpolation: 'LINEAR' }) - 1, target: { node: boneNode(bone), path: 'rotation' } });
    }
    const positions = new Float32Array(clip.hipsPositions.length * 3);
    clip.hipsPositions.forEach((p, i) => p.toArray(positions, i * 3));
    const output = accessor({ bufferView: binary.add(positions), componentType: FLOAT, count: clip.hipsPositions.length, type: 'VEC3' });
    channels.push({ sampler: samplers.push({ input, output, interpolation: 'LINEAR' }) - 1, target: { node: boneNode('hips'), path: 'translation' } });
    return { name: clip.name, channels, samplers };
  });

  const bin = binary.bytes();
  const json = {
    asset: { version: '2.0', generator: 'Mossle character generator' },
    scene: 0,
    scenes: [{ name: 'Scene', nodes: [0] }],
    nodes,
    meshes,
    skins: [skin],
    animations,
    accessors,
    bufferViews: binary.views,
    buffers: [{ byteLength: bin.length }],
  };
  return packGlb(json, bin);
}
