/**
 * Rectangles of the drawing buffer in device pixels, counted from the bottom left as GL does: the parts of the
 * picture that desktop drawing redraws or passes over.
 */
import type { Vector3 } from 'three';

export interface PixelRect {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

/** `rect` widened by `by` pixels on every side, cut to a `width` × `height` buffer. */
export function grown(rect: PixelRect, by: number, width: number, height: number): PixelRect {
  const x = Math.max(0, rect.x - by);
  const y = Math.max(0, rect.y - by);
  return { x, y, width: Math.max(0, Math.min(width, rect.x + rect.width + by) - x), height: Math.max(0, Math.min(height, rect.y + rect.height + by) - y) };
}

/** The whole-pixel rectangle around points projected onto a `width` × `height` buffer. */
export class PixelExtent {
  private left = Infinity;
  private bottom = Infinity;
  private right = -Infinity;
  private top = -Infinity;

  constructor(
    private readonly width: number,
    private readonly height: number,
  ) {}

  /** Takes in a point in normalised device coordinates (as `Vector3.project` gives it). */
  add(point: Vector3): void {
    const x = ((point.x + 1) / 2) * this.width;
    const y = ((point.y + 1) / 2) * this.height;
    this.left = Math.min(this.left, x);
    this.right = Math.max(this.right, x);
    this.bottom = Math.min(this.bottom, y);
    this.top = Math.max(this.top, y);
  }

  /** The rectangle widened by `margin` and cut to the buffer; null when no point fell on it. */
  rect(margin: number): PixelRect | null {
    const x0 = Math.max(0, Math.floor(this.left) - margin);
    const y0 = Math.max(0, Math.floor(this.bottom) - margin);
    const x1 = Math.min(this.width, Math.ceil(this.right) + margin);
    const y1 = Math.min(this.height, Math.ceil(this.top) + margin);
    return x1 > x0 && y1 > y0 ? { x: x0, y: y0, width: x1 - x0, height: y1 - y0 } : null;
  }
}
