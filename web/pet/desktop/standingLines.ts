import type { DisplayInfo, WindowSurface } from './desktopRecords';

/** A standing line: the bottom of a display's work area, or a visible piece of another window's top edge. */
export interface Floor {
  /** "floor:" + display id, or "window:" + window id (shared by all pieces of one window). */
  id: string;
  kind: 'floor' | 'window';
  left: number;
  right: number;
  y: number;
  /** Present on display floors only. */
  display?: DisplayInfo;
}

/** A window in front cuts a top edge lying at most this far above its own top. */
const COVER_TOLERANCE = 1;
/** Pieces of a cut top edge no longer than this vanish. */
const SLIVER = 2;
/** Shortest top-edge piece that can be stood on. */
const MIN_FLOOR_LENGTH = 24;

/**
 * One floor per display, in display order: the work area's bottom. The soles stand on it at every size; the
 * window's empty strip under them may hang past the display's bottom edge, where nothing is drawn.
 */
export function displayFloors(displays: readonly DisplayInfo[]): Floor[] {
  return displays.map((display) => ({
    id: `floor:${display.id}`,
    kind: 'floor',
    left: display.bounds.x,
    right: display.bounds.x + display.bounds.width,
    y: display.workArea.y + display.workArea.height,
    display,
  }));
}

/** The visible parts of the windows' top edges, in window order (front-most first) and left to right. */
export function windowFloors(windows: readonly WindowSurface[]): Floor[] {
  const floors: Floor[] = [];
  windows.forEach((back, backIndex) => {
    let spans: Array<[number, number]> = [[back.x, back.x + back.width]];
    for (let frontIndex = 0; frontIndex < backIndex && spans.length > 0; frontIndex += 1) {
      const front = windows[frontIndex];
      const coversTopEdge = front.y <= back.y + COVER_TOLERANCE && front.y + front.height > back.y;
      if (!coversTopEdge) continue;
      const next: Array<[number, number]> = [];
      for (const [left, right] of spans) {
        const a = Math.max(left, front.x);
        const b = Math.min(right, front.x + front.width);
        if (a >= b) {
          next.push([left, right]);
          continue;
        }
        if (a - left > SLIVER) next.push([left, a]);
        if (right - b > SLIVER) next.push([b, right]);
      }
      spans = next;
    }
    for (const [left, right] of spans) {
      if (right - left >= MIN_FLOOR_LENGTH) floors.push({ id: `window:${back.id}`, kind: 'window', left, right, y: back.y });
    }
  });
  return floors;
}

/** A window floor counts when it overlaps some display horizontally and lies within its height (edges included). */
export function touchesDisplay(floor: Floor, displays: readonly DisplayInfo[]): boolean {
  return displays.some(({ bounds }) => floor.right > bounds.x && floor.left < bounds.x + bounds.width && bounds.y <= floor.y && floor.y <= bounds.y + bounds.height);
}

/** Every line that can be stood on, in tie-break order: window floors on a display, then display floors. */
export function surfaces(windows: readonly WindowSurface[], displays: readonly DisplayInfo[]): Floor[] {
  const onScreen = windowFloors(windows).filter((floor) => touchesDisplay(floor, displays));
  return onScreen.concat(displayFloors(displays));
}
