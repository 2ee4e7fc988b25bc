import { SkeletonHelper } from 'three';
import { HEAD_MESH, setUpCharacter } from './model/character';
import { EyeLabControls, eyeLabTarget } from './lab/eyeLabControls';
import { updateGuideLine } from './pointer/gripPoint';
import type { LoadedModel } from './model/modelLoading';
import { PoseComposer } from './pose/poseComposer';
import { DEFAULT_MODEL_WIDTH, walkBounds } from './actions/previewWalker';
import type { RunningScene } from './runningScene';
import type { EyeProjection, SceneExtensions } from './sceneExtensions';
import type { PetSceneWindow } from './petSceneWindow';

/**
 * The eyes changed: the page's configuration follows them (an exported file starts from it), and so do the
 * lab's eye fields and blink status once they are wired.
 */
function eyesChanged(scene: RunningScene, win: Window & PetSceneWindow, eyes: EyeProjection): void {
  if (scene.eyeLab) scene.eyeLab.refresh();
  else if (eyes.config) win.EYE_CONFIG = structuredClone(eyes.config);
}

/** The lab's eye section on the eyes just made; it shows their configuration at once. */
function wireEyeLab(scene: RunningScene, win: Window & PetSceneWindow): void {
  const eyes = eyeLabTarget(scene.eyes);
  if (!eyes) return;
  scene.eyeLab = new EyeLabControls({
    document: win.document,
    eyes,
    publish: (config) => {
      win.EYE_CONFIG = config;
    },
  });
  scene.eyeLab.wire();
}

/** The end of the pose block: orbit controls, drag anchor, guide line, the lab's elapsed time. */
function afterPose(scene: RunningScene): void {
  const { stage, director, character } = scene;
  stage.controls?.update();
  scene.pointer?.afterPose();
  updateGuideLine(stage.guideLine, !scene.desktop && director.mode === 'lift', character?.model ?? null, character?.gripBone);
  scene.lab.showElapsed(director.modeTime);
}

/**
 * Model set-up, in order: the character with its garments, projection, hair and eyes; the skeleton helper;
 * clips; "breath"; the lab; a fixed garment project; then ready.
 */
export function setUpModel(
  scene: RunningScene,
  loaded: LoadedModel,
  extensions: SceneExtensions,
  win: Window & PetSceneWindow,
): void {
  const { stage, director, lab } = scene;
  const ready = setUpCharacter(loaded.scene, loaded.animations, stage.root, {
    afterMaterials: (model, meshList) => {
      if (!extensions.createGarmentProjector) return;
      scene.garment = extensions.createGarmentProjector(
        model,
        meshList,
        win.PET_MODEL ?? '',
        () => scene.redraw(),
        stage.renderer.capabilities.maxTextures,
      );
      win.petGarment = scene.garment;
    },
    afterRaise: (meshList, info) => {
      win.modelInfo = info;
      if (scene.desktop && extensions.createCharacterProjection) {
        scene.projection = extensions.createCharacterProjection(meshList, stage.camera);
      }
    },
    pendingMotion: (hair) => {
      if (scene.lastMotion) hair.setScreenMotion(scene.lastMotion, scene.pixelScale());
    },
    afterFeet: (model, meshList) => {
      if (!extensions.createEyeProjector) return;
      const head = meshList.find((mesh) => mesh.name === HEAD_MESH);
      scene.eyes = extensions.createEyeProjector({
        model,
        headMesh: head,
        config: win.EYE_CONFIG,
        onChange: (eyes) => eyesChanged(scene, win, eyes),
        now: () => win.performance.now() / 1000,
      });
      win.eyeProjection = scene.eyes;
      wireEyeLab(scene, win);
    },
  });
  const skeletonHelper = new SkeletonHelper(ready.model);
  skeletonHelper.visible = false;
  stage.scene.add(skeletonHelper);
  scene.skeletonHelper = skeletonHelper;
  scene.character = ready;
  director.attachClips(ready.mixer, ready.clipActions);
  const walkExtent = (): number =>
    walkBounds((stage.camera.right - stage.camera.left) / 2, stage.camera.zoom, win.modelInfo?.size[0] ?? DEFAULT_MODEL_WIDTH);
  scene.composer = new PoseComposer({
    character: ready,
    root: stage.root,
    director,
    lift: scene.lift,
    drag: scene.drag,
    look: scene.headLook,
    walkExtent,
    afterPose: () => afterPose(scene),
  });
  scene.composer.turn = scene.turn;
  director.choose('breath');
  lab.hideLoading();
  lab.showBoneCount(ready.info.bones.length);
  if (win.FIXED_GARMENT_PROJECT && scene.garment) {
    win.desktopGarmentObjectCount = scene.garment.apply(win.FIXED_GARMENT_PROJECT).objects;
  }
  lab.enableAll();
  win.petReady = true;
  scene.bridge?.ready();
}
