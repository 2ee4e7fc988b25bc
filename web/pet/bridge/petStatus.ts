import type { FollowMode } from './sceneBridge';

/** The pet's answer to the menu panel ("pet-status"). */
export interface PetStatus {
  version: string;
  width: number;
  topmost: boolean;
  followMode: FollowMode;
  cameraMirror: boolean;
  gravityEnabled: boolean;
  /** The scene's current action as last reported. */
  mode: string;
  paused: boolean;
}
