import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import type { LoadedModel } from '../model/modelLoading';

/** The character model the page ships, once the asset generator has written it. */
export const SHIPPED_MODEL = fileURLToPath(new URL('../../../../assets/pet-animated.glb', import.meta.url));

export function hasShippedModel(): boolean {
  return existsSync(SHIPPED_MODEL);
}

/** Parses the shipped model in Node (it carries no textures, so no DOM is needed). */
export function loadShippedModel(): Promise<LoadedModel> {
  const bytes = readFileSync(SHIPPED_MODEL);
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  return new Promise((resolve, reject) =>
    new GLTFLoader().parse(buffer, '', (gltf) => resolve({ scene: gltf.scene, animations: gltf.animations }), reject),
  );
}
