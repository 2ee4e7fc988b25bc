import type { Quaternion, Vector3 } from 'three';

/** A clip as key frames sampled at a fixed rate: one local rotation per bone and frame, plus the hips' position. */
export interface SampledClip {
  readonly name: string;
  readonly times: readonly number[];
  readonly rotations: ReadonlyMap<string, readonly Quaternion[]>;
  readonly hipsPositions: readonly Vector3[];
}
