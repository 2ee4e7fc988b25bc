import { BodyRegion } from '../desktop/bodyRegion';
import type { DesktopSnapshot } from '../desktop/desktopRecords';
import type { WindowPosition } from './petSettings';

/** Gap between the window's right edge and the work area's right edge at a first start (not scaled). */
const FIRST_START_MARGIN = 40;

/**
 * Where the window goes at start: the saved position, unless the body would be on no display there (a display
 * removed since, or a corrupt huge value); otherwise the bottom-right corner of the first display's work area.
 */
export function initialPlacement(saved: WindowPosition | null, snapshot: DesktopSnapshot): WindowPosition {
  const { displays, width, height } = snapshot;
  if (saved && (displays.length === 0 || new BodyRegion().fraction(saved.x, saved.y, width, height, displays) > 0)) return saved;
  const first = displays[0];
  if (!first) return { x: snapshot.windowX, y: snapshot.windowY };
  const { workArea } = first;
  return { x: workArea.x + workArea.width - width - FIRST_START_MARGIN, y: workArea.y + workArea.height - height };
}

/**
 * Where the pet starts: the placement asked for when the host put the window there (the window holds whole
 * pixels, the saved place a fraction of one, which a restart must not drop), else where the window is.
 */
export function startPosition(asked: WindowPosition, placed: DesktopSnapshot): WindowPosition {
  const there = Math.abs(placed.windowX - asked.x) < 1 && Math.abs(placed.windowY - asked.y) < 1;
  return there ? { x: asked.x, y: asked.y } : { x: placed.windowX, y: placed.windowY };
}
