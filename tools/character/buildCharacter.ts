import { characterGlb } from './characterGltf';
import type { SampledClip } from './clipTypes';
import type { BuiltMesh } from './meshBuilder';
import { buildBody } from './parts/body';
import { buildBoots } from './parts/boots';
import { buildCoat } from './parts/coat';
import { buildHair } from './parts/hair';
import { buildHairClip } from './parts/hairClip';
import { buildHead } from './parts/head';
import { buildTop } from './parts/top';
import { buildTrousers } from './parts/trousers';
import { buildClips } from './clips/allClips';
import { SKELETON } from './skeleton';

/** The meshes in the order the scene meets them. */
export function buildMeshes(): BuiltMesh[] {
  const hair = buildHair();
  return [buildTop(), buildBoots(), buildHead(), hair, buildHairClip(hair), buildBody(), buildCoat(), buildTrousers()];
}

export function buildCharacterGlb(): Uint8Array {
  const clips: SampledClip[] = buildClips();
  return characterGlb({ bones: SKELETON, meshes: buildMeshes(), clips });
}
