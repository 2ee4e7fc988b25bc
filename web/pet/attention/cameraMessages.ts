/** The messages of camera failures, as the user reads them in the status line. */
export const CameraMessages = Object.freeze({
  unavailable: '当前环境不能使用摄像头，请用本地 HTML 或桌面版打开',
  disconnected: '摄像头已断开，请重新开启',
  noLiveTrack: '摄像头没有可用的视频流，请重新开启',
  notAllowed: '未获得摄像头权限，请检查 Windows 相机隐私设置',
  notFound: '没有找到摄像头',
  notReadable: '摄像头无法读取，可能正被其他程序占用',
  /** Followed by the error's own message. */
  readFailed: '摄像头画面读取失败：',
});

const byName: Readonly<Record<string, string>> = Object.freeze({
  NotAllowedError: CameraMessages.notAllowed,
  NotFoundError: CameraMessages.notFound,
  NotReadableError: CameraMessages.notReadable,
});

/** The text of any thrown value: its message, or the value itself as text. */
export function errorText(error: unknown): string {
  if (typeof error === 'object' && error !== null && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message;
  }
  return error === undefined || error === null ? '' : String(error);
}

/** The message for a failed camera request: known error names get their own text, others keep theirs. */
export function cameraErrorMessage(error: unknown): string {
  const name = typeof error === 'object' && error !== null ? (error as { name?: unknown }).name : undefined;
  return (typeof name === 'string' && byName[name]) || errorText(error);
}
