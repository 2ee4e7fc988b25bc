import type { AnimationClip, Group } from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';

export const LOAD_FAILURE_PREFIX = '模型加载失败：';

/** Standard base64 text to bytes. */
export function decodeBase64(text: string): ArrayBuffer {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes.buffer;
}

export interface LoadedModel {
  scene: Group;
  animations: AnimationClip[];
}

/** Decodes the model text handed over by the page and parses it as a binary glTF. */
export function parseModel(modelText: unknown): Promise<LoadedModel> {
  return new Promise((resolve, reject) => {
    if (typeof modelText !== 'string' || modelText.length === 0) {
      reject(new Error('没有模型数据'));
      return;
    }
    let buffer: ArrayBuffer;
    try {
      buffer = decodeBase64(modelText);
    } catch (error) {
      reject(error);
      return;
    }
    new GLTFLoader().parse(buffer, '', (gltf) => resolve({ scene: gltf.scene, animations: gltf.animations }), reject);
  });
}

/** The text shown when the model cannot be loaded or set up. */
export function loadFailureText(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  return LOAD_FAILURE_PREFIX + message;
}
