import type { Host } from '../../shared/host';
import type { DesktopController } from '../desktop/desktopController';
import type { DesktopBridge } from './createDesktopBridge';
import { defaultEyeConfig } from './defaultEyeConfig';
import { bytesToBase64 } from './modelText';
import type { SceneBridge } from './sceneBridge';

export const MODEL_URL = './pet-animated.glb';
export const CATALOGUE_URL = './clothes.json';

/** The window globals the page publishes for the scene and for debugging. */
export interface PageGlobals {
  EYE_CONFIG?: ReturnType<typeof defaultEyeConfig>;
  PET_MODEL?: string;
  FIXED_GARMENT_PROJECT?: unknown;
  desktopPet?: SceneBridge;
  desktopWorld?: DesktopController;
}

export interface PageStartOptions {
  globals: PageGlobals;
  host: Host;
  loadBytes: (url: string) => Promise<ArrayBuffer>;
  loadJson: (url: string) => Promise<unknown>;
  createBridge: (host: Host) => Promise<DesktopBridge>;
  loadScene: () => Promise<unknown>;
  /** Writes the failure text where the user sees it (`#loading`). */
  showFailure: (text: string) => void;
  log: (prefix: string, error: unknown) => void;
}

/** Replaces a loader's failure with the text the user is shown. */
function failingWith<T>(task: Promise<T>, message: string): Promise<T> {
  return task.catch(() => {
    throw new Error(message);
  });
}

/**
 * Page start of both modes: loads the model and the garment catalogue (and, inside the host, boots the desktop
 * side), publishes them and loads the scene. Any failure is shown as "启动失败：…", with the pet window shown.
 */
export async function startPetPage(options: PageStartOptions): Promise<void> {
  const { globals, host } = options;
  globals.EYE_CONFIG = defaultEyeConfig();
  try {
    const desktop = host.present
      ? options.createBridge(host).then(({ bridge, controller }) => {
          globals.desktopWorld = controller;
          return bridge;
        })
      : Promise.resolve(undefined);
    const [model, catalogue, bridge] = await Promise.all([
      failingWith(options.loadBytes(MODEL_URL), '模型读取失败'),
      failingWith(options.loadJson(CATALOGUE_URL), '衣服读取失败'),
      desktop,
    ]);
    globals.PET_MODEL = bytesToBase64(model);
    globals.FIXED_GARMENT_PROJECT = catalogue;
    if (bridge) globals.desktopPet = bridge;
    await options.loadScene();
  } catch (error) {
    options.showFailure(`启动失败：${error instanceof Error ? error.message : String(error)}`);
    options.log('[pet]', error);
    if (host.present) host.invoke('show_pet').catch((showError) => options.log('[desktop]', showError));
  }
}
