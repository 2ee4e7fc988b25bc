import { MathUtils, SkeletonHelper, Vector3 } from 'three';
import type { SceneBridge } from '../bridge/sceneBridge';
import { ActionDirector } from './actionDirector';
import { isAction } from './actionSet';
import { HEAD_MESH, setUpCharacter, type Character, type ModelInfo } from './character';
import { debugState, type ProjectionReadout } from './debugState';
import { FrameClock } from './frameClock';
import { restingDrag } from './dragState';
import { gripScreenPoint, updateGuideLine } from './gripPoint';
import type { ScreenMotion } from './hairSpring';
import { LabControls } from './labControls';
import { LiftPhysics } from './liftPhysics';
import { reactToLocomotion } from './locomotionReaction';
import { loadFailureText, parseModel, type LoadedModel } from './modelLoading';
import { PoseComposer } from './poseComposer';
import { DEFAULT_MODEL_WIDTH, walkBounds } from './previewWalker';
import { RootBody } from './rootBody';
import type {
  CharacterProjection,
  EyeProjection,
  GarmentProjection,
  HeadLook,
  PointerInteraction,
  SceneContext,
  SceneExtensions,
} from './sceneExtensions';
import { FramePacer, isResting } from './framePacing';
import { createSceneStage } from './sceneStage';
import { desktopPixelRatio, frustumFor, SceneModes, StageSize, startPixelRatio } from './viewport';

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
}

export interface PetSceneOptions {
  window: Window & PetSceneWindow;
  document: Document;
  extensions: SceneExtensions;
}

const resting: HeadLook = { yaw: 0, pitch: 0, update: () => {} };

/**
 * The pet scene: renderer, camera and lights, the model and its set-up, and one animation-frame loop that
 * runs actions, pose, eyes, hair and the character projection, in desktop mode wired to the page bridge.
 */
export function startPetScene({ window: win, document: doc, extensions }: PetSceneOptions): void {
  const candidate = win.desktopPet;
  const bridge = candidate && candidate.role === 'pet' ? candidate : null;
  const desktop = bridge !== null;
  const settings = SceneModes[desktop ? 'desktop' : 'preview'];
  const stageElement = doc.getElementById('stage') ?? doc.body;
  const stageSize = new StageSize();
  const pixelScale = (): number => settings.frustumHeight / (stageElement.clientHeight || win.innerHeight || 1);

  if (desktop) doc.documentElement.classList.add('desktop-pet');
  let lastProjectionBits: string | null = null;
  let pointer: PointerInteraction | null = null;
  const stage = createSceneStage({
    desktop,
    settings,
    pixelRatio: startPixelRatio(desktop ? bridge.viewport?.dpr : undefined, win.devicePixelRatio || 1),
    stage: stageElement,
  });
  const { renderer, scene, camera, controls, root, guideLine } = stage;
  if (bridge) {
    bridge.onViewport((record) => {
      const width = stageElement.clientWidth || win.innerWidth;
      const height = stageElement.clientHeight || win.innerHeight;
      renderer.setPixelRatio(desktopPixelRatio(record?.dpr ?? win.devicePixelRatio, width, height));
      lastProjectionBits = null;
      pointer?.forgetAnchor();
    });
  }

  const lab = new LabControls(doc);
  const body = new RootBody(root);
  const drag = restingDrag();
  const lift = new LiftPhysics();
  const director = new ActionDirector({
    desktop,
    body,
    gesture: drag,
    view: lab,
    report: bridge ? (state) => bridge.setAnimationState(state) : undefined,
  });
  let character: Character | null = null;
  let composer: PoseComposer | null = null;
  let skeletonHelper: SkeletonHelper | null = null;
  let turn = 0;
  let garment: GarmentProjection | null = null;
  let eyes: EyeProjection | null = null;
  let projection: CharacterProjection | null = null;
  const projectionCost = { costMs: 0, peakCostMs: 0 };
  let lastMotion: ScreenMotion | null = null;
  let windowMovedAt = Number.NEGATIVE_INFINITY;
  const pacer = new FramePacer();

  const context: SceneContext = {
    desktop,
    bridge,
    canvas: renderer.domElement,
    camera,
    root,
    director,
    lift,
    drag,
    get character() {
      return character;
    },
    controls,
    get eyes() {
      return eyes;
    },
    pixelScale,
    resumeAnimation: () => {
      director.paused = false;
      lab.showPause(false);
    },
    silhouette: () => lastProjectionBits,
  };
  const headLook = extensions.createHeadLook?.(context) ?? resting;

  const walkExtent = (): number =>
    walkBounds((camera.right - camera.left) / 2, camera.zoom, win.modelInfo?.size[0] ?? DEFAULT_MODEL_WIDTH);

  const canvasRect = () => renderer.domElement.getBoundingClientRect();
  const gripPoint = () => (character ? gripScreenPoint(character.model, character.gripBone, camera, canvasRect()) : null);

  const resetView = (): void => {
    camera.position.set(0, settings.cameraHeight, 9);
    camera.zoom = 1;
    camera.updateProjectionMatrix();
    controls?.target.set(0, settings.cameraHeight, 0);
    camera.lookAt(0, settings.cameraHeight, 0);
    root.position.set(0, 0, 0);
    root.rotation.set(0, 0, 0);
    turn = 0;
    drag.dragTurnTarget = 0;
    director.walkHeadingTarget = 0;
    composer?.resetTurns();
    lab.resetTurnSlider();
    controls?.update();
  };

  lab.wire({
    choose: (action) => director.choose(action),
    togglePause: () => director.togglePause(),
    setSpeed: (value) => director.setSpeed(value),
    resetView,
    setTurnDegrees: (degrees) => {
      if (!Number.isFinite(degrees)) return;
      turn = MathUtils.degToRad(degrees);
      if (composer) composer.turn = turn;
    },
    showBones: (visible) => {
      if (skeletonHelper) skeletonHelper.visible = visible;
    },
  });
  pointer = extensions.createPointerInteraction?.(context) ?? null;
  if (bridge) {
    bridge.onAction((name) => {
      if (isAction(name)) director.choose(name);
    });
    bridge.onPause((flag) => {
      if (director.paused !== Boolean(flag)) director.togglePause();
    });
    bridge.onLocomotion((state) => reactToLocomotion(director, state));
    bridge.onMotion((record) => {
      if (lastMotion && (record.x !== lastMotion.x || record.y !== lastMotion.y)) windowMovedAt = performance.now();
      lastMotion = record;
      character?.hair?.setScreenMotion(record, pixelScale());
    });
  }

  const afterPose = (): void => {
    controls?.update();
    pointer?.afterPose();
    updateGuideLine(guideLine, !desktop && director.mode === 'lift', character?.model ?? null, character?.gripBone);
    lab.showElapsed(director.modeTime);
  };

  const setUp = (loaded: LoadedModel): void => {
    const ready = setUpCharacter(loaded.scene, loaded.animations, root, {
      afterMaterials: (model, meshList) => {
        if (!extensions.createGarmentProjector) return;
        garment = extensions.createGarmentProjector(model, meshList, win.PET_MODEL ?? '');
        win.petGarment = garment;
      },
      afterRaise: (meshList, info) => {
        win.modelInfo = info;
        if (desktop && extensions.createCharacterProjection) projection = extensions.createCharacterProjection(meshList, camera);
      },
      pendingMotion: (hair) => {
        if (lastMotion) hair.setScreenMotion(lastMotion, pixelScale());
      },
      afterFeet: (model, meshList) => {
        if (!extensions.createEyeProjector) return;
        eyes = extensions.createEyeProjector(model, meshList.find((mesh) => mesh.name === HEAD_MESH), win.EYE_CONFIG);
        win.eyeProjection = eyes;
      },
    });
    skeletonHelper = new SkeletonHelper(ready.model);
    skeletonHelper.visible = false;
    scene.add(skeletonHelper);
    character = ready;
    director.attachClips(ready.mixer, ready.clipActions);
    composer = new PoseComposer({ character: ready, root, director, lift, drag, look: headLook, walkExtent, afterPose });
    composer.turn = turn;
    director.choose('breath');
    lab.hideLoading();
    lab.showBoneCount(ready.info.bones.length);
    if (win.FIXED_GARMENT_PROJECT && garment) {
      win.desktopGarmentObjectCount = garment.apply(win.FIXED_GARMENT_PROJECT).objectCount;
    }
    lab.enableAll();
    win.petReady = true;
    bridge?.ready();
  };

  const fail = (error: unknown): void => {
    lab.showLoading(loadFailureText(error));
    console.error(error);
  };
  parseModel(win.PET_MODEL).then((loaded) => {
    try {
      setUp(loaded);
    } catch (error) {
      fail(error);
    }
  }, fail);

  const resize = (): void => {
    if (!stageSize.apply(stageElement.clientWidth, stageElement.clientHeight)) return;
    renderer.setSize(stageSize.width, stageSize.height);
    Object.assign(camera, frustumFor(stageSize.width, stageSize.height, settings.frustumHeight));
    camera.updateProjectionMatrix();
  };
  new ResizeObserver(resize).observe(stageElement);

  const sampleProjection = (now: number): void => {
    if (!projection || !bridge) return;
    const samples = projection.samples;
    const started = performance.now();
    const mask = projection.update(now);
    if (projection.samples !== samples) {
      projectionCost.costMs = performance.now() - started;
      projectionCost.peakCostMs = Math.max(projectionCost.peakCostMs, projectionCost.costMs);
    }
    if (mask && mask.bits !== lastProjectionBits) {
      lastProjectionBits = mask.bits;
      bridge.setCharacterProjection(mask);
    }
  };

  const clock = new FrameClock(performance.now());
  const frame = (now: number): void => {
    win.requestAnimationFrame(frame);
    const { rawDelta, delta } = clock.tick(now);
    headLook.update(delta, now, director.mode);
    composer?.frame(delta, rawDelta);
    eyes?.update(doc.hidden ? 0 : rawDelta);
    if (character?.hair) {
      character.model.updateMatrixWorld(true);
      character.hair.update(director.paused ? 0 : delta, director.time);
    }
    sampleProjection(now);
    if (desktop && character) pointer?.hoverCheck(now);
    controls?.update();
    const rest = isResting({
      desktop,
      mode: director.mode,
      paused: director.paused,
      dragging: drag.dragging,
      gestureActive: drag.gestureActive,
      liftWeight: lift.weight,
      following: Math.abs(headLook.yaw) + Math.abs(headLook.pitch) > 1e-4,
      secondsSinceWindowMoved: (now - windowMovedAt) / 1000,
    });
    if (pacer.shouldDraw(now, rest)) renderer.render(scene, camera);
  };
  win.requestAnimationFrame(frame);

  const projectionReadout = (): ProjectionReadout | null =>
    projection
      ? {
          samples: projection.samples,
          points: projection.points,
          sampledVertices: projection.sampledVertices,
          ...projectionCost,
          bits: lastProjectionBits,
        }
      : null;

  win.petDebug = {
    choose: (action: unknown, internal = false) => director.choose(action, internal),
    idlePoseComparison: () => composer?.idlePoseComparison() ?? null,
    gripScreenPoint: gripPoint,
    pickCharacter: (point: { clientX: number; clientY: number }) => pointer?.pickCharacter(point) ?? null,
    eyeScreenPoint: (x: number, y: number) => {
      if (!character || !eyes?.pointAtPixel) return null;
      character.model.updateMatrixWorld(true);
      const head = character.meshList.find((mesh) => mesh.name === HEAD_MESH) as { skeleton?: { update(): void } } | undefined;
      head?.skeleton?.update();
      const point = eyes.pointAtPixel(x, y);
      if (!point) return null;
      const ndc = new Vector3().copy(point).project(camera);
      const rect = canvasRect();
      return { clientX: rect.left + ((ndc.x + 1) * rect.width) / 2, clientY: rect.top + ((1 - ndc.y) * rect.height) / 2 };
    },
    getState: () =>
      debugState({
        director,
        lift,
        drag,
        root,
        camera,
        character,
        composer,
        stageSize: [stageElement.clientWidth, stageElement.clientHeight],
        viewportResizes: stageSize.resizes,
        characterProjection: projectionReadout(),
        grip: gripPoint(),
        eyes: eyes?.snapshot() ?? null,
      }),
  };
}
