import type { FollowMode } from '../bridge/sceneBridge';
import type { CameraState } from './cameraStatus';

export const MOUSE_FOLLOW_TEXT = '鼠标跟随 · 上下左右 ±20°';
export const FOLLOW_OFF_TEXT = '视线跟随已关闭';

export interface FollowHandlers {
  setFollowMode(mode: FollowMode): void;
  setMirror(on: boolean): void;
}

/**
 * The lab's follow controls: the two mutually exclusive follow check boxes, the mirror switch, the status line
 * and the camera preview. Every element is optional; a page without them follows all the same.
 */
export class FollowControls {
  constructor(private readonly document: Document) {}

  private input(id: string): HTMLInputElement | null {
    return this.document.getElementById(id) as HTMLInputElement | null;
  }

  wire(handlers: FollowHandlers): void {
    const camera = this.input('camera-toggle');
    camera?.addEventListener('change', () => handlers.setFollowMode(camera.checked ? 'camera' : 'off'));
    const mouse = this.input('mouse-toggle');
    mouse?.addEventListener('change', () => handlers.setFollowMode(mouse.checked ? 'mouse' : 'off'));
    const mirror = this.input('camera-mirror');
    mirror?.addEventListener('change', () => handlers.setMirror(mirror.checked));
  }

  /** Check boxes and status line for the current mode; a camera error stays readable after the fall-back. */
  refresh(mode: FollowMode, camera: CameraState): void {
    const cameraToggle = this.input('camera-toggle');
    if (cameraToggle) cameraToggle.checked = mode === 'camera';
    const mouseToggle = this.input('mouse-toggle');
    if (mouseToggle) mouseToggle.checked = mode === 'mouse';
    const status = this.document.getElementById('camera-status');
    if (status) status.textContent = statusText(mode, camera);
  }

  /** The preview is shown exactly while a stream is held, mirrored while the mirror is on. */
  showCamera(camera: CameraState): void {
    const preview = this.document.getElementById('camera-preview');
    if (preview) preview.hidden = !camera.enabled;
    const mirror = this.input('camera-mirror');
    if (mirror) mirror.checked = camera.mirror;
    const video = this.document.getElementById('camera-video');
    // "none", not empty: the style sheet mirrors the preview by default.
    if (video) video.style.transform = camera.mirror ? 'scaleX(-1)' : 'none';
  }
}

export function statusText(mode: FollowMode, camera: CameraState): string {
  if (mode === 'mouse') return MOUSE_FOLLOW_TEXT;
  if (mode === 'camera' || camera.reason === 'error') return camera.status;
  return FOLLOW_OFF_TEXT;
}
