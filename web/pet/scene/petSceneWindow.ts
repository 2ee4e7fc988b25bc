import type { SceneBridge } from '../bridge/sceneBridge';
import type { ModelInfo } from './model/character';
import type { EyeProjection, GarmentProjection } from './sceneExtensions';
import type { DrawnShapeStats } from './silhouette/drawnShapeReporter';

/** The window globals the scene reads and writes. */
export interface PetSceneWindow {
  desktopPet?: SceneBridge;
  PET_MODEL?: string;
  EYE_CONFIG?: unknown;
  FIXED_GARMENT_PROJECT?: unknown;
  modelInfo?: ModelInfo;
  petGarment?: GarmentProjection;
  eyeProjection?: EyeProjection;
  desktopGarmentObjectCount?: number;
  petReady?: boolean;
  petDebug?: Record<string, unknown>;
  /** Desktop mode: the character's drawn shape as last sent to the host (while no compositing manager runs). */
  petDrawnShape?: DrawnShapeStats;
}
