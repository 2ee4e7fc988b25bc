import type { SkeletonHelper } from 'three';
import type { SceneBridge } from '../bridge/sceneBridge';
import type { ActionDirector } from './actions/actionDirector';
import type { Character } from './model/character';
import type { DragState } from './pointer/dragState';
import type { FramePacer } from './frame/framePacing';
import type { ScreenMotion } from './physics/hairSpring';
import type { EyeLabControls } from './lab/eyeLabControls';
import type { LabControls } from './lab/labControls';
import type { LiftPhysics } from './physics/liftPhysics';
import type { PoseComposer } from './pose/poseComposer';
import type { RestDrawGate } from './frame/restDrawGate';
import type {
  CharacterProjection,
  EyeProjection,
  GarmentProjection,
  HeadLook,
  PointerInteraction,
} from './sceneExtensions';
import type { SceneStage } from './stage/sceneStage';
import type { StageDrawing } from './stage/stageDrawing';
import type { SceneModeSettings, StageSize } from './stage/viewport';

/** Cost of the character projection's samples, for the debug read-out. */
export interface ProjectionCost {
  costMs: number;
  peakCostMs: number;
}

/**
 * Everything the running scene holds, shared by its set-up steps and its frame loop. The parts made from
 * the model (character, composer, eyes, garments, projection) stay null until the model is set up.
 */
export interface RunningScene {
  readonly desktop: boolean;
  readonly bridge: SceneBridge | null;
  readonly settings: SceneModeSettings;
  readonly stageElement: HTMLElement;
  readonly stageSize: StageSize;
  readonly stage: SceneStage;
  readonly drawing: StageDrawing;
  readonly lab: LabControls;
  readonly director: ActionDirector;
  readonly lift: LiftPhysics;
  readonly drag: DragState;
  headLook: HeadLook;
  readonly pacer: FramePacer;
  readonly restGate: RestDrawGate;
  readonly projectionCost: ProjectionCost;
  pointer: PointerInteraction | null;
  character: Character | null;
  composer: PoseComposer | null;
  skeletonHelper: SkeletonHelper | null;
  eyes: EyeProjection | null;
  /** The lab's eye section, wired once the eyes exist. */
  eyeLab: EyeLabControls | null;
  garment: GarmentProjection | null;
  projection: CharacterProjection | null;
  /** The preview's turn slider, radians. */
  turn: number;
  /** `bits` of the silhouette last sent to the host, or null to send the next one whatever it is. */
  lastProjectionBits: string | null;
  /** The window-motion record last received, and when the window last moved (page clock, ms). */
  lastMotion: ScreenMotion | null;
  windowMovedAt: number;
  /**
   * Something changed the picture besides the pose and the face (the garments): the next frame is drawn, and
   * a sleeping frame loop wakes for it. Set by the frame loop.
   */
  redraw: () => void;
  /** `frustumHeight` ÷ stage client height: pixels to scene units. */
  pixelScale(): number;
}
