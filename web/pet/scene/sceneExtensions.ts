/**
 * The scene's extension points: pointer handling, head look, eyes, garments and the character projection plug
 * in here. Each is optional; without it the scene runs with the character at rest in that respect.
 */
import type { Camera, Mesh, Object3D, OrthographicCamera, Quaternion, Vector2, Vector3 } from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import type { SceneBridge } from '../bridge/sceneBridge';
import type { ProjectionMask } from '../desktop/projectionMask';
import type { ActionDirector } from './actions/actionDirector';
import type { Character } from './model/character';
import type { DragState } from './pointer/dragState';
import type { HeadLookAngles } from './pose/headPose';
import type { LiftPhysics } from './physics/liftPhysics';

/** The running scene as extensions see it; `character` is null until the model is set up. */
export interface SceneContext {
  readonly desktop: boolean;
  readonly bridge: SceneBridge | null;
  readonly canvas: HTMLCanvasElement;
  readonly camera: OrthographicCamera;
  readonly root: Object3D;
  readonly director: ActionDirector;
  readonly lift: LiftPhysics;
  /** Written by the pointer interaction, read by actions and pose. */
  readonly drag: DragState;
  readonly character: Character | null;
  /** The preview's orbit controls; null in desktop mode. */
  readonly controls: OrbitControls | null;
  /** The eye projector once it exists. */
  readonly eyes: EyeProjection | null;
  /** `frustumHeight` ÷ stage client height: pixels to scene units. */
  pixelScale(): number;
  /** Unpauses the animation and shows it on the pause button, without a report of its own. */
  resumeAnimation(): void;
  /** `bits` of the silhouette last sent to the host (desktop mode), or null. */
  silhouette(): string | null;
  /** The head bone's rotation just before the look was applied in the last pose, or null before the model. */
  headBeforeLook(): Quaternion | null;
}

/** Head look and follow modes: yaw and pitch in degrees, advanced every frame before the pose. */
export interface HeadLook extends HeadLookAngles {
  /** `delta` the clamped frame time, `now` the frame's time stamp in ms, `mode` the current action. */
  update(delta: number, now: number, mode: string): void;
  /** True while the head moves towards a target it has not reached: every frame is then drawn. */
  readonly turning: boolean;
  snapshot?(): unknown;
}

/** Press, lift, carry and click on the character; it keeps the context's drag state. */
export interface PointerInteraction {
  /** End of the pose block: the drag anchor step. */
  afterPose(): void;
  /** Desktop mode, every frame: the throttled hover report. */
  hoverCheck(now: number): void;
  /** A viewport record arrived: the last drag anchor sent is forgotten. */
  forgetAnchor(): void;
  pickCharacter(point: { clientX: number; clientY: number }): unknown;
}

export interface EyeProjection {
  update(seconds: number): void;
  snapshot(): unknown;
  pointAtPixel?(x: number, y: number): Vector3 | null;
  /** The face decal on the head, which clicks on the eyes hit. */
  readonly decal?: Object3D | null;
  /** The current eye configuration (plain data). */
  readonly config?: { readonly surfaceOffset?: number };
  /** True while a blink plays: the face's picture changes with each of its frames. */
  readonly blinking?: boolean;
  /** Seconds until the next blink of its own starts (infinite when none is due). */
  readonly secondsToNextBlink?: number;
  /** Changes whenever the face's picture does (each frame of a blink, a frame set by hand, a new shell). */
  readonly pictureVersion?: number;
  /** Which eye a texture coordinate of the face lies on. */
  sideAt?(uv: Vector2): 'left' | 'right' | null;
  blink?(side: 'left' | 'right' | 'both', reason: string): void;
  /** The lab's eye section: frames set by hand, configuration changes, frames by hand, automatic again. */
  readonly manual?: boolean;
  setConfig?(change: Record<string, unknown>): void;
  setFrame?(side: 'left' | 'right' | 'both', frame: number): void;
  resume?(): void;
}

/** What the scene hands the eye projector: the model root, its head mesh, the page's configuration. */
export interface EyeProjectorRequest {
  model: Object3D;
  headMesh: Mesh | undefined;
  config: unknown;
  /** After every change of configuration, frames or blink state. */
  onChange(eyes: EyeProjection): void;
  /** The page's clock in seconds, for blinks asked for between two frames. */
  now(): number;
}

export interface GarmentProjection {
  /** Names of the meshes now painted and the number of objects in the catalogue; throws when refused. */
  apply(catalogue: unknown): { meshes: string[]; objects: number };
  clear(): void;
  /** Paints the garments worn again, for a graphics context that lost its textures. */
  repaint(): void;
}

export interface CharacterProjection {
  readonly samples: number;
  /** Time stamp of the last sample, ms (0 before the first). */
  readonly last: number;
  readonly sampledVertices: number;
  /** Point count of its own body region. */
  readonly points: number;
  update(now: number): ProjectionMask | null;
}

export interface SceneExtensions {
  createHeadLook?(context: SceneContext): HeadLook;
  /** Created at start, before the model: it wires its listeners then. */
  createPointerInteraction?(context: SceneContext): PointerInteraction;
  /**
   * `changed`: called after every change of what the model wears, so that the picture is drawn anew;
   * `textureUnits`: the GPU's fragment texture units, which bound the layers a mesh can wear.
   */
  createGarmentProjector?(model: Object3D, meshList: Mesh[], modelText: string, changed: () => void, textureUnits: number): GarmentProjection;
  createCharacterProjection?(meshList: Mesh[], camera: Camera): CharacterProjection;
  createEyeProjector?(request: EyeProjectorRequest): EyeProjection;
}

/** Filled in by the modules that provide the extensions. */
export const sceneExtensions: SceneExtensions = {};
