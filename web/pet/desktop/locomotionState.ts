import type { Floor } from './standingLines';

/** What the desktop controller is doing with the pet window. */
export type DesktopMode = 'idle' | 'walk' | 'fall' | 'land' | 'drag';

/** −1 left, 0 none, +1 right. */
export type Direction = -1 | 0 | 1;

/** What the controller tells the scene on every change of mode or direction and on every gravity switch. */
export interface LocomotionState {
  mode: DesktopMode;
  direction: Direction;
  ground: Floor['kind'] | null;
  recovering: boolean;
}
