import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { AnimationClip, Group, SkinnedMesh } from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';

export const COMMITTED_MODEL = resolve(import.meta.dirname, '../../../assets/pet-animated.glb');

export interface LoadedCharacter {
  readonly scene: Group;
  readonly animations: AnimationClip[];
  readonly meshes: SkinnedMesh[];
  /** The file's JSON chunk, for what the loader does not keep (materials, sampler interpolation). */
  readonly json: Record<string, unknown> & { animations: { samplers: { interpolation?: string }[] }[] };
}

/** Loads a GLB with three's GLTFLoader in Node: `parse` on an ArrayBuffer needs no DOM. */
export async function loadCharacter(path = COMMITTED_MODEL): Promise<LoadedCharacter> {
  const bytes = readFileSync(path);
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  const gltf = await new GLTFLoader().parseAsync(buffer, '');
  const meshes: SkinnedMesh[] = [];
  gltf.scene.traverse((object) => {
    if ((object as SkinnedMesh).isMesh) meshes.push(object as SkinnedMesh);
  });
  const jsonLength = bytes.readUInt32LE(12);
  const json = JSON.parse(bytes.subarray(20, 20 + jsonLength).toString('utf8'));
  return { scene: gltf.scene, animations: gltf.animations, meshes, json };
}
