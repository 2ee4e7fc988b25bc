import { Vector3 } from 'three';
import { HEAD_MESH } from './model/character';
import { debugState, type ProjectionReadout } from './debugState';
import { gripScreenPoint } from './pointer/gripPoint';
import { restSignals } from './frame/frameLoop';
import type { RunningScene } from './runningScene';

/** Where the character's grip point lies on screen, or null before the model exists. */
export function gripPointOnScreen(scene: RunningScene): ReturnType<typeof gripScreenPoint> | null {
  const { character, stage } = scene;
  if (!character) return null;
  return gripScreenPoint(character.model, character.gripBone, stage.camera, stage.renderer.domElement.getBoundingClientRect());
}

function projectionReadout(scene: RunningScene): ProjectionReadout | null {
  const { projection } = scene;
  if (!projection) return null;
  return {
    samples: projection.samples,
    points: projection.points,
    sampledVertices: projection.sampledVertices,
    ...scene.projectionCost,
    bits: scene.lastProjectionBits,
  };
}

/** The client point of eye-texture pixel (x, y) on the posed head, or null. */
function eyeScreenPoint(scene: RunningScene, x: number, y: number): { clientX: number; clientY: number } | null {
  const { character, eyes, stage } = scene;
  if (!character || !eyes?.pointAtPixel) return null;
  character.model.updateMatrixWorld(true);
  const head = character.meshList.find((mesh) => mesh.name === HEAD_MESH) as { skeleton?: { update(): void } } | undefined;
  head?.skeleton?.update();
  const point = eyes.pointAtPixel(x, y);
  if (!point) return null;
  const ndc = new Vector3().copy(point).project(stage.camera);
  const rect = stage.renderer.domElement.getBoundingClientRect();
  return { clientX: rect.left + ((ndc.x + 1) * rect.width) / 2, clientY: rect.top + ((1 - ndc.y) * rect.height) / 2 };
}

/** `window.petDebug`: read-outs and hooks that change nothing unless called. */
export function petDebugHooks(scene: RunningScene): Record<string, unknown> {
  const { director, lift, drag, stage, stageElement } = scene;
  return {
    choose: (action: unknown, internal = false) => director.choose(action, internal),
    idlePoseComparison: () => scene.composer?.idlePoseComparison() ?? null,
    gripScreenPoint: () => gripPointOnScreen(scene),
    pickCharacter: (point: { clientX: number; clientY: number }) => scene.pointer?.pickCharacter(point) ?? null,
    eyeScreenPoint: (x: number, y: number) => eyeScreenPoint(scene, x, y),
    /** Why frames were drawn so far, and what decides whether the scene is at rest now. */
    restDrawReasons: () => ({ ...scene.restGate.reasons }),
    restSignals: () => restSignals(scene, performance.now()),
    /** Draws the next frame whole, whatever the pose did (what a garment change does). */
    redraw: () => scene.redraw(),
    getState: () =>
      debugState({
        director,
        lift,
        drag,
        root: stage.root,
        camera: stage.camera,
        character: scene.character,
        composer: scene.composer,
        stageSize: [stageElement.clientWidth, stageElement.clientHeight],
        viewportResizes: scene.stageSize.resizes,
        characterProjection: projectionReadout(scene),
        grip: gripPointOnScreen(scene),
        eyes: scene.eyes?.snapshot() ?? null,
        framesDrawn: scene.drawing.counts,
      }),
  };
}
