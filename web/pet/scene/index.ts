/** Entry of the pet scene, loaded by the page's boot script once the model (and the bridge) are published. */
import { createHeadLook } from '../attention/createHeadLook';
import { EyeProjector } from '../face/eyeProjector';
import { GarmentProjector } from '../garments/garmentProjector';
import { garmentThree } from '../garments/garmentThree';
import { CharacterProjection } from './silhouette/characterProjection';
import { canvasCoverageSurface } from './silhouette/coverageSurface';
import { startPetScene } from './petScene';
import type { PetSceneWindow } from './petSceneWindow';
import { createPointerInteraction } from './pointer/pointerInteraction';
import { sceneExtensions } from './sceneExtensions';

sceneExtensions.createPointerInteraction ??= createPointerInteraction;
sceneExtensions.createHeadLook ??= createHeadLook;
sceneExtensions.createEyeProjector ??= (request) => new EyeProjector(request);
sceneExtensions.createCharacterProjection ??= (meshList, camera) =>
  new CharacterProjection(meshList, camera, canvasCoverageSurface(document));
sceneExtensions.createGarmentProjector ??= (model, meshList, modelText, changed, textureUnits) =>
  new GarmentProjector(garmentThree, model, meshList, modelText, { changed, textureUnits });

startPetScene({ window: window as Window & PetSceneWindow, document, extensions: sceneExtensions });
