import { MathUtils } from 'three';
import { isAction } from './actions/actionSet';
import { reactToLocomotion } from './actions/locomotionReaction';
import type { RunningScene } from './runningScene';
import type { SceneContext } from './sceneExtensions';

/** The running scene as the extensions see it. */
export function sceneContext(scene: RunningScene): SceneContext {
  const { desktop, bridge, stage, director, lift, drag, lab } = scene;
  return {
    desktop,
    bridge,
    canvas: stage.renderer.domElement,
    camera: stage.camera,
    root: stage.root,
    director,
    lift,
    drag,
    get character() {
      return scene.character;
    },
    controls: stage.controls,
    get eyes() {
      return scene.eyes;
    },
    pixelScale: scene.pixelScale,
    resumeAnimation: () => {
      director.paused = false;
      lab.showPause(false);
    },
    silhouette: () => scene.lastProjectionBits,
    headBeforeLook: () => scene.composer?.headBeforeLook ?? null,
  };
}

/** The lab's reset view: camera, orbit target, root group, every turn and the turn slider back to start. */
function resetView(scene: RunningScene): void {
  const { camera, controls, root } = scene.stage;
  const height = scene.settings.cameraHeight;
  if (controls) {
    // Spend the motion the damping still holds from a drag or a wheel turn; it would carry the camera off again.
    controls.enableDamping = false;
    controls.update();
    controls.enableDamping = true;
  }
  camera.position.set(0, height, 9);
  camera.zoom = 1;
  camera.updateProjectionMatrix();
  controls?.target.set(0, height, 0);
  camera.lookAt(0, height, 0);
  root.position.set(0, 0, 0);
  root.rotation.set(0, 0, 0);
  scene.turn = 0;
  scene.drag.dragTurnTarget = 0;
  scene.director.walkHeadingTarget = 0;
  scene.composer?.resetTurns();
  scene.lab.resetTurnSlider();
  controls?.update();
}

export function wireLab(scene: RunningScene): void {
  const { director } = scene;
  scene.lab.wire({
    choose: (action) => director.choose(action),
    togglePause: () => director.togglePause(),
    setSpeed: (value) => director.setSpeed(value),
    resetView: () => resetView(scene),
    setTurnDegrees: (degrees) => {
      if (!Number.isFinite(degrees)) return;
      scene.turn = MathUtils.degToRad(degrees);
      if (scene.composer) scene.composer.turn = scene.turn;
    },
    showBones: (visible) => {
      if (scene.skeletonHelper) scene.skeletonHelper.visible = visible;
    },
  });
}

/** Desktop mode: actions, pause, locomotion and window motion from the bridge. */
export function wireBridgeEvents(scene: RunningScene): void {
  const { bridge, director } = scene;
  if (!bridge) return;
  bridge.onAction((name) => {
    if (isAction(name)) director.choose(name);
  });
  bridge.onPause((flag) => {
    if (director.paused !== Boolean(flag)) director.togglePause();
  });
  bridge.onLocomotion((state) => reactToLocomotion(director, state));
  bridge.onMotion((record) => {
    const last = scene.lastMotion;
    if (last && (record.x !== last.x || record.y !== last.y)) scene.windowMovedAt = performance.now();
    scene.lastMotion = record;
    scene.character?.hair?.setScreenMotion(record, scene.pixelScale());
  });
}
