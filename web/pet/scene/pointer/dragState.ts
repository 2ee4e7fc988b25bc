/**
 * What the pointer interaction (press, lift, carry) shares with actions and pose: written by the pointer
 * code, read every frame. Without pointer handling it stays at rest.
 */
export interface DragState {
  /** A press on the character is in progress. */
  gestureActive: boolean;
  /** The character is lifted. */
  dragging: boolean;
  /** Gesture number of the active gesture, or null. */
  gestureId: number | null;
  /** Lift height the carried character uses (desktop mode), or null to use the preview's own height. */
  dragHeight: number | null;
  /** Yaw the lifted body turns to, radians. */
  dragTurnTarget: number;
}

export function restingDrag(): DragState {
  return { gestureActive: false, dragging: false, gestureId: null, dragHeight: null, dragTurnTarget: 0 };
}
