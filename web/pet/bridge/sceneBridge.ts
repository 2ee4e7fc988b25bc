import { pageScale, type DesktopSnapshot } from '../desktop/desktopRecords';
import type { DrawnShapeLink } from './drawnShapeLink';
import type { LocomotionState } from '../desktop/locomotionState';

/** The pet window in the page's logical pixels, with the scale as device pixel ratio. */
export interface SceneViewport {
  width: number;
  height: number;
  dpr: number;
  displayId: number;
}

export function viewportFromSnapshot(snapshot: DesktopSnapshot): SceneViewport {
  const s = pageScale(snapshot.scale);
  return { width: snapshot.width / s, height: snapshot.height / s, dpr: s, displayId: snapshot.displayId };
}

export type FollowMode = 'off' | 'camera' | 'mouse';
export const FollowModes: readonly FollowMode[] = Object.freeze(['off', 'camera', 'mouse']);

/** The actions the menu panel may ask for. */
export type CommandAction = 'breath' | 'walk' | 'wave' | 'dance' | 'jump';
export const CommandActions: readonly CommandAction[] = Object.freeze(['breath', 'walk', 'wave', 'dance', 'jump']);

export interface CameraCommand {
  id: number;
  mode: FollowMode;
  mirror: boolean;
}

/**
 * The cursor for the head look's mouse follow. While the follow mode is "mouse" the desktop side must send one
 * at least every second, whether the cursor moved or not: the scene drops a cursor record older than 1,000 ms
 * and the head returns to the centre.
 */
export interface LookPointer {
  x: number;
  y: number;
  windowX: 0;
  windowY: 0;
  display: { width: number; height: number };
}

/** Payloads of the events the bridge sends to the scene. */
export interface SceneEventMap {
  lookPointer: LookPointer;
  camera: CameraCommand;
  motion: { x: number; y: number; at: number };
  dragPointer: { id: unknown; x: number; y: number; at: number };
  dragLift: { id: unknown };
  dragDirection: { id: unknown; direction: -1 | 1 };
  dragEnd: { id: unknown; reason: 'release' };
  action: CommandAction;
  locomotion: LocomotionState;
  viewport: SceneViewport;
  pause: boolean;
}

type Subscribe<Name extends keyof SceneEventMap> = (callback: (payload: SceneEventMap[Name]) => void) => () => void;

/** A camera capture state from the scene, passed on to the panel unchanged. */
export type CameraStatus = Record<string, unknown> & { reason?: unknown };

/** `window.desktopPet`: everything the scene and the desktop side say to each other. */
export interface SceneBridge {
  readonly role: 'pet';
  viewport: SceneViewport;
  onLookPointer: Subscribe<'lookPointer'>;
  onCamera: Subscribe<'camera'>;
  onMotion: Subscribe<'motion'>;
  onDragPointer: Subscribe<'dragPointer'>;
  onDragLift: Subscribe<'dragLift'>;
  onDragDirection: Subscribe<'dragDirection'>;
  onDragEnd: Subscribe<'dragEnd'>;
  onAction: Subscribe<'action'>;
  onLocomotion: Subscribe<'locomotion'>;
  onViewport: Subscribe<'viewport'>;
  onPause: Subscribe<'pause'>;
  /** The pointer is or is not over the character; accepted and ignored. */
  hover(over: boolean): void;
  /**
   * The left button went down on the character; `id` is the scene's gesture number, `press` where it went
   * down in the window (logical pixels), when the scene knows it.
   */
  startDrag(id: unknown, press?: unknown): void;
  /** The grip point in the window, logical pixels from its top-left. */
  setDragAnchor(anchor: { id: unknown; x: number; y: number }): void;
  endDrag(id: unknown): void;
  setCameraState(state: CameraStatus): void;
  setCharacterProjection(mask: unknown): void;
  setAnimationState(state: { mode: string; paused: boolean }): void;
  showMenu(): void;
  ready(): void;
  /**
   * The model could not be set up and the scene shows why in `#loading`: the pet window is shown so that the
   * text is seen, while the desktop side stays as before `ready` (nothing moves).
   */
  setUpFailed(): void;
  /** Without a compositing manager the host cuts the window to the character as drawn; absent: never needed. */
  readonly drawnShape?: DrawnShapeLink;
}
