/** Entry of the pet scene, loaded by the page's boot script once the model (and the bridge) are published. */
import { startPetScene, type PetSceneWindow } from './petScene';
import { sceneExtensions } from './sceneExtensions';

startPetScene({ window: window as Window & PetSceneWindow, document, extensions: sceneExtensions });
