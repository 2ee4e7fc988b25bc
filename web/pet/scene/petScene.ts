import { ActionDirector } from './actions/actionDirector';
import { restingDrag } from './pointer/dragState';
import { FramePacer } from './frame/framePacing';
import { RestDrawGate } from './frame/restDrawGate';
import { startFrameLoop } from './frame/frameLoop';
import { LabControls } from './lab/labControls';
import { LiftPhysics } from './physics/liftPhysics';
import { loadFailureText, parseModel } from './model/modelLoading';
import { redrawAfterContextRestore } from './contextRestore';
import { setUpModel } from './modelSetUp';
import { RootBody } from './actions/rootBody';
import type { RunningScene } from './runningScene';
import { petDebugHooks } from './sceneDebug';
import type { HeadLook, SceneExtensions } from './sceneExtensions';
import type { PetSceneWindow } from './petSceneWindow';
import { sceneContext, wireBridgeEvents, wireLab } from './sceneWiring';
import { DrawnShapeReporter, withDrawnShape } from './silhouette/drawnShapeReporter';
import { stageDrawing, type StageDrawing } from './stage/stageDrawing';
import { setUpStage, watchStageSize } from './stage/stageSetUp';

export interface PetSceneOptions {
  window: Window & PetSceneWindow;
  document: Document;
  extensions: SceneExtensions;
}

const resting: HeadLook = { yaw: 0, pitch: 0, turning: false, update: () => {} };

/**
 * The pet scene: renderer, camera and lights, the model and its set-up, and one animation-frame loop that
 * runs actions, pose, eyes, hair and the character projection, in desktop mode wired to the page bridge.
 */
export function startPetScene({ window: win, document: doc, extensions }: PetSceneOptions): void {
  let scene: RunningScene | null = null;
  const stageSetUp = setUpStage(win, doc, {
    viewportChanged: () => {
      if (!scene) return;
      scene.lastProjectionBits = null;
      scene.pointer?.forgetAnchor();
    },
  });
  const lab = new LabControls(doc);
  const drag = restingDrag();
  const lift = new LiftPhysics();
  const director = new ActionDirector({
    desktop: stageSetUp.desktop,
    body: new RootBody(stageSetUp.stage.root),
    gesture: drag,
    view: lab,
    report: stageSetUp.bridge ? (state) => stageSetUp.bridge?.setAnimationState(state) : undefined,
  });
  // Without a compositing manager the host cuts the window to the character as drawn.
  const drawingWithShape = (drawing: StageDrawing): StageDrawing => {
    const link = stageSetUp.desktop ? stageSetUp.bridge?.drawnShape : undefined;
    if (!link) return drawing;
    const reporter = new DrawnShapeReporter({ renderer: stageSetUp.stage.renderer, link, document: doc, redraw: () => scene?.redraw() });
    win.petDrawnShape = reporter.stats;
    return withDrawnShape(drawing, reporter);
  };
  const running: RunningScene = {
    ...stageSetUp,
    lab,
    director,
    lift,
    drag,
    headLook: resting,
    drawing: drawingWithShape(stageDrawing(stageSetUp.stage, stageSetUp.desktop)),
    pacer: new FramePacer(),
    restGate: new RestDrawGate(),
    projectionCost: { costMs: 0, peakCostMs: 0 },
    pointer: null,
    character: null,
    composer: null,
    skeletonHelper: null,
    eyes: null,
    eyeLab: null,
    garment: null,
    projection: null,
    turn: 0,
    lastProjectionBits: null,
    lastMotion: null,
    windowMovedAt: Number.NEGATIVE_INFINITY,
    redraw: () => undefined,
  };
  scene = running;
  const context = sceneContext(running);
  running.headLook = extensions.createHeadLook?.(context) ?? resting;

  wireLab(running);
  running.pointer = extensions.createPointerInteraction?.(context) ?? null;
  wireBridgeEvents(running);

  // The overlay may already be hidden when a late step fails (the garments come after it): it is shown again,
  // and in desktop mode the window too, so the user reads why no pet appears.
  const fail = (error: unknown): void => {
    lab.showLoading(loadFailureText(error));
    running.bridge?.setUpFailed();
    console.error(error);
  };
  parseModel(win.PET_MODEL).then((loaded) => {
    try {
      setUpModel(running, loaded, extensions, win);
    } catch (error) {
      fail(error);
    }
  }, fail);

  watchStageSize(stageSetUp);
  startFrameLoop(running, win, doc);
  redrawAfterContextRestore(running, stageSetUp.stage.renderer.domElement);
  win.petDebug = petDebugHooks(running);
}
