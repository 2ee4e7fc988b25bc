/** Records the host reports about the desktop. All values are desktop pixels (physical, y downwards). */
export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface DisplayInfo {
  id: number;
  bounds: Rect;
  workArea: Rect;
  scale: number;
}

/** Another application's window, front-most first in a list. */
export interface WindowSurface {
  id: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface DesktopSnapshot {
  x: number;
  y: number;
  left: boolean;
  windowX: number;
  windowY: number;
  width: number;
  height: number;
  scale: number;
  displayId: number;
  displays: DisplayInfo[];
}

/** The page's reading of a display scale: at least 0.1, and 1 when missing or 0. */
export function pageScale(scale: number | undefined): number {
  return Math.max(0.1, scale || 1);
}
