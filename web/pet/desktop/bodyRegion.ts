import type { DisplayInfo } from './desktopRecords';
import { decodeMaskBits, MaskFormat } from './projectionMask';
import { VisibilityConstants } from './visibilityConstants';

/** A covered cell's centre in normalised window coordinates (0…1, y downwards). */
export interface RegionPoint {
  x: number;
  y: number;
}

const { columns: COLUMNS, rows: ROWS } = MaskFormat;
const BISECTION_STEPS = 24;

/** The default silhouette: a body ellipse over a leg strip, so the region is never empty before the scene reports. */
function defaultPoints(): RegionPoint[] {
  const points: RegionPoint[] = [];
  for (let row = 0; row < ROWS; row += 1) {
    for (let column = 0; column < COLUMNS; column += 1) {
      const u = (column + 0.5) / COLUMNS;
      const v = (row + 0.5) / ROWS;
      const inBody = ((u - 0.5) / 0.3) ** 2 + ((v - 0.54) / 0.2) ** 2 <= 1;
      const inLegs = Math.abs(u - 0.5) < 0.13 && v > 0.72 && v < 0.985;
      if (inBody || inLegs) points.push({ x: u, y: v });
    }
  }
  return points;
}

function meanOf(points: RegionPoint[]): RegionPoint {
  let x = 0;
  let y = 0;
  for (const point of points) {
    x += point.x;
    y += point.y;
  }
  return { x: x / points.length, y: y / points.length };
}

/**
 * A coarse picture of where the character is drawn inside the pet window: answers how much of it is on screen,
 * which display it is nearest to and where to walk to bring it back.
 */
export class BodyRegion {
  readonly columns = COLUMNS;
  readonly rows = ROWS;
  points: RegionPoint[];
  /** `bits` of the accepted mask, null while the default silhouette is in use. */
  signature: string | null = null;
  center: RegionPoint;

  constructor() {
    this.points = defaultPoints();
    this.center = meanOf(this.points);
  }

  /** True when the mask is (or already was) the silhouette; false, keeping the current one, for any defect. */
  setProjection(mask: unknown): boolean {
    if (typeof mask !== 'object' || mask === null) return false;
    const { columns, rows, bits } = mask as Record<string, unknown>;
    if (columns !== COLUMNS || rows !== ROWS) return false;
    if (typeof bits !== 'string' || bits.length > MaskFormat.maxTextLength) return false;
    const bytes = decodeMaskBits(bits);
    if (!bytes || bytes.length !== MaskFormat.byteLength) return false;
    if (bits === this.signature) return true;
    const points: RegionPoint[] = [];
    for (let index = 0; index < COLUMNS * ROWS; index += 1) {
      if (bytes[index >> 3] & (1 << (index & 7))) {
        points.push({ x: ((index % COLUMNS) + 0.5) / COLUMNS, y: (Math.floor(index / COLUMNS) + 0.5) / ROWS });
      }
    }
    if (points.length < MaskFormat.minimumCells) return false;
    this.points = points;
    this.signature = bits;
    this.center = meanOf(points);
    return true;
  }

  /** Share of the cells on some display with the window's top-left at (x, y); display edges are half-open. */
  fraction(x: number, y: number, width: number, height: number, displays: readonly DisplayInfo[]): number {
    let inside = 0;
    for (const point of this.points) {
      const px = x + point.x * width;
      const py = y + point.y * height;
      for (const display of displays) {
        const b = display.bounds;
        if (px >= b.x && px < b.x + b.width && py >= b.y && py < b.y + b.height) {
          inside += 1;
          break;
        }
      }
    }
    return inside / this.points.length;
  }

  /** The display nearest to the region's centre; the earlier one on a tie; undefined without displays. */
  nearest(x: number, y: number, width: number, height: number, displays: readonly DisplayInfo[]): DisplayInfo | undefined {
    const cx = x + this.center.x * width;
    const cy = y + this.center.y * height;
    let best: DisplayInfo | undefined;
    let bestDistance = Infinity;
    for (const display of displays) {
      const b = display.bounds;
      const dx = cx - Math.min(Math.max(cx, b.x), b.x + b.width);
      const dy = cy - Math.min(Math.max(cy, b.y), b.y + b.height);
      const distance = dx * dx + dy * dy;
      if (best === undefined || distance < bestDistance) {
        best = display;
        bestDistance = distance;
      }
    }
    return best;
  }

  /** The window x (same y) nearest to `x` at which at least `target` of the region is on screen. */
  returnX(
    x: number,
    y: number,
    width: number,
    height: number,
    displays: readonly DisplayInfo[],
    target: number = VisibilityConstants.returnTarget,
  ): number {
    const passes = (left: number): boolean => this.fraction(left, y, width, height, displays) >= target;
    if (passes(x)) return x;
    let answer: number | undefined;
    let answerDistance = Infinity;
    for (const display of displays) {
      const centred = this.centredX(display, width);
      if (!passes(centred)) continue;
      let lo = x;
      let hi = centred;
      for (let step = 0; step < BISECTION_STEPS; step += 1) {
        const mid = (lo + hi) / 2;
        if (passes(mid)) hi = mid;
        else lo = mid;
      }
      const distance = Math.abs(hi - x);
      if (distance < answerDistance) {
        answer = hi;
        answerDistance = distance;
      }
    }
    if (answer !== undefined) return answer;
    const nearest = this.nearest(x, y, width, height, displays);
    // With no display at all there is nowhere to go: stay.
    return nearest ? this.centredX(nearest, width) : x;
  }

  /** Window x that puts the region's centre over the display's horizontal middle. */
  private centredX(display: DisplayInfo, width: number): number {
    return display.bounds.x + display.bounds.width / 2 - this.center.x * width;
  }
}
