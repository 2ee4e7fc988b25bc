import { sampleClip, type ClipDefinition } from '../clipSampler';
import type { SampledClip } from '../clipTypes';
import { CROUCH_IDLE_LOOP } from './crouch';
import { DANCE_LOOP } from './dance';
import { IDLE } from './idle';
import { JUMP_LAND, JUMP_LOOP, JUMP_START } from './jumping';
import { JOG_LOOP, WALK_LOOP } from './locomotion';
import { SITTING_IDLE_LOOP } from './sitting';
import { IDLE_TALKING_LOOP } from './talking';

/** The ten clips, in file order. */
export const CLIP_DEFINITIONS: readonly ClipDefinition[] = [
  IDLE,
  WALK_LOOP,
  JOG_LOOP,
  DANCE_LOOP,
  SITTING_IDLE_LOOP,
  JUMP_START,
  JUMP_LOOP,
  JUMP_LAND,
  CROUCH_IDLE_LOOP,
  IDLE_TALKING_LOOP,
];

export function buildClips(): SampledClip[] {
  return CLIP_DEFINITIONS.map(sampleClip);
}
