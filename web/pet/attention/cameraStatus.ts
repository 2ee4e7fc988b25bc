/** The camera capture state reported on every change, and the texts shown for it. */

export const CameraStatusTexts = Object.freeze({
  off: '摄像头已关闭',
  starting: '正在请求摄像头…',
  warming: '摄像头已开启 · 正在观察',
  tracking: '看向局部变化',
  holding: '短暂保持视线',
  quiet: '画面安静 · 自然回正',
  global: '画面整体变化 · 暂不跟随',
  stale: '等待摄像头画面',
  error: '摄像头无法开启',
});

export type CameraReason = keyof typeof CameraStatusTexts;

export interface CameraState {
  /** A camera stream is held. */
  enabled: boolean;
  /** The camera has been asked for and not stopped since. */
  requested: boolean;
  mirror: boolean;
  reason: CameraReason;
  /** The text shown to the user: the error message if there is one, else the reason's text. */
  status: string;
  /** The error message, or the empty text. */
  error: string;
}

export function sameCameraState(a: CameraState, b: CameraState): boolean {
  return (
    a.enabled === b.enabled &&
    a.requested === b.requested &&
    a.mirror === b.mirror &&
    a.reason === b.reason &&
    a.status === b.status &&
    a.error === b.error
  );
}
