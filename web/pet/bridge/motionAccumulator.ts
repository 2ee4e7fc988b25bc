import { pageScale } from '../desktop/desktopRecords';

/** Sums the movement of a point in logical pixels: the window's since the first poll, the cursor's since a press. */
export class MotionAccumulator {
  previous: { x: number; y: number } | null = null;
  x = 0;
  y = 0;

  reset(x: number, y: number): void {
    this.previous = { x, y };
    this.x = 0;
    this.y = 0;
  }

  update(x: number, y: number, scale: number): { x: number; y: number } {
    const s = pageScale(scale);
    if (this.previous) {
      this.x += (x - this.previous.x) / s;
      this.y += (y - this.previous.y) / s;
    }
    this.previous = { x, y };
    return { x: this.x, y: this.y };
  }
}
