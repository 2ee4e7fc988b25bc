import type { DisplayInfo, Rect, WindowSurface } from '../desktopRecords';

/** A display record for tests; the work area defaults to the whole display. */
export function makeDisplay(id: number, bounds: Rect, workArea: Rect = bounds, scale = 1): DisplayInfo {
  return { id, bounds, workArea, scale };
}

export const fullHd = (): DisplayInfo => makeDisplay(0, { x: 0, y: 0, width: 1920, height: 1080 });

export function makeWindow(id: string, x: number, y: number, width: number, height: number): WindowSurface {
  return { id, x, y, width, height };
}
