import type { SceneContext } from '../scene/sceneExtensions';
import { Attention } from './attention';
import { CameraTrackingConfig } from './cameraTrackingConfig';
import { CameraTracker, type CameraDevices, type CameraVideo } from './cameraTracker';
import { canvasSampler } from './videoSampler';

/** The live preview the lab shows, or a video element of our own where the page has none. */
function cameraVideo(doc: Document): HTMLVideoElement {
  const found = doc.getElementById('camera-video');
  const video = found instanceof HTMLVideoElement ? found : doc.createElement('video');
  video.muted = true;
  video.autoplay = true;
  video.playsInline = true;
  video.setAttribute('playsinline', '');
  return video;
}

/** The scene's head look extension: follow modes, pointer and camera following, `window.petCameraDebug`. */
export function createHeadLook(context: SceneContext): Attention {
  const doc = context.canvas.ownerDocument;
  const win = doc.defaultView!;
  let attention: Attention | null = null;
  const tracker = new CameraTracker({
    video: cameraVideo(doc) as CameraVideo,
    sampler: canvasSampler(doc, CameraTrackingConfig.width, CameraTrackingConfig.height),
    devices: () => win.navigator.mediaDevices as unknown as CameraDevices | undefined,
    onState: (state) => attention?.cameraStateChanged(state),
  });
  attention = new Attention({ scene: context, tracker, window: win, document: doc });
  (win as Window & { petCameraDebug?: unknown }).petCameraDebug = attention.debugHandle();
  return attention;
}
