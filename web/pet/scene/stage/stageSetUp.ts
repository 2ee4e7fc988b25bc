import type { SceneBridge } from '../../bridge/sceneBridge';
import { createSceneStage, type SceneStage } from './sceneStage';
import { desktopPixelRatio, frustumFor, SceneModes, StageSize, startPixelRatio, type SceneModeSettings } from './viewport';

export interface StageSetUp {
  desktop: boolean;
  bridge: SceneBridge | null;
  settings: SceneModeSettings;
  stageElement: HTMLElement;
  stageSize: StageSize;
  stage: SceneStage;
  pixelScale(): number;
}

/** Hooks of the viewport handler into parts made later (the pointer's last drag anchor, the last silhouette). */
export interface ViewportListener {
  viewportChanged(): void;
}

/**
 * Start-up steps 1 and 2: the mode, the desktop class and the viewport handler, then renderer, camera,
 * controls, lights, ground and root group.
 */
export function setUpStage(win: Window & { desktopPet?: SceneBridge }, doc: Document, listener: ViewportListener): StageSetUp {
  const candidate = win.desktopPet;
  const bridge = candidate && candidate.role === 'pet' ? candidate : null;
  const desktop = bridge !== null;
  const settings = SceneModes[desktop ? 'desktop' : 'preview'];
  const stageElement = doc.getElementById('stage') ?? doc.body;
  const pixelScale = (): number => settings.frustumHeight / (stageElement.clientHeight || win.innerHeight || 1);

  if (desktop) doc.documentElement.classList.add('desktop-pet');
  const stage = createSceneStage({
    desktop,
    settings,
    pixelRatio: startPixelRatio(desktop ? bridge.viewport?.dpr : undefined, win.devicePixelRatio || 1),
    stage: stageElement,
  });
  bridge?.onViewport((record) => {
    const width = stageElement.clientWidth || win.innerWidth;
    const height = stageElement.clientHeight || win.innerHeight;
    stage.renderer.setPixelRatio(desktopPixelRatio(record?.dpr ?? win.devicePixelRatio, width, height));
    listener.viewportChanged();
  });
  return { desktop, bridge, settings, stageElement, stageSize: new StageSize(), stage, pixelScale };
}

type StageParts = Pick<StageSetUp, 'stageElement' | 'stageSize' | 'stage' | 'settings'>;

/**
 * Fits the renderer and the camera's frustum to `#stage` as it is now; a zero or unchanged size changes nothing.
 * True once the camera has been fitted to a real size.
 */
export function fitStage({ stageElement, stageSize, stage, settings }: StageParts): boolean {
  if (stageSize.apply(stageElement.clientWidth, stageElement.clientHeight)) {
    stage.renderer.setSize(stageSize.width, stageSize.height);
    Object.assign(stage.camera, frustumFor(stageSize.width, stageSize.height, settings.frustumHeight));
    stage.camera.updateProjectionMatrix();
  }
  return stageSize.resizes > 0;
}

/** Keeps the stage fitted from the start and whenever `#stage` changes size. */
export function watchStageSize(parts: StageSetUp): void {
  fitStage(parts);
  new ResizeObserver(() => fitStage(parts)).observe(parts.stageElement);
}
