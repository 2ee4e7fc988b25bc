/**
 * Which rest frames are worth drawing. At rest the pose is still advanced at the rest rate (every clock keeps
 * real time), but a frame is drawn only once the picture would show it: some point of the pose has moved a
 * device pixel on screen since the last frame drawn. Breathing often moves less than that in a tenth of a
 * second, and each frame drawn costs the same whether it moved a pixel or a hundredth of one.
 *
 * Anything else that can change the picture at rest wakes the frame loop (a bridge event, the pointer on the
 * page, a garment change) and the next frame is drawn whatever the pose did; so is one at least every
 * `REST_DRAW_MAX_GAP_MS` (`HELD_DRAW_MAX_GAP_MS` with the animation paused, when nothing moves at all), and
 * one whose face shows another picture (a blink's frame: the frame loop runs at full rate while a blink plays,
 * faster than the blink's own frames). A frame drawn for the face alone is marked `faceOnly`: the rest of the
 * picture may stay as it was, and the pose is still compared with the last frame drawn whole, so a series of
 * them never lets the face drift from the body around it.
 */
import type { Object3D } from 'three';

/** A rest frame is drawn once some point of the pose moved this far on screen, device pixels. */
export const REST_DRAW_TRAVEL_PIXELS = 1;
/** Longest time between two frames drawn at rest, ms. */
export const REST_DRAW_MAX_GAP_MS = 1000;
/** The same with the animation paused: nothing moves then, and a frame drawn every second would be all it costs. */
export const HELD_DRAW_MAX_GAP_MS = 10_000;
/**
 * Each bone stands for its origin and two points this far along its own y and z axes, scene units: a bone that
 * only turns (the head on the neck) moves what hangs on it though its origin stays.
 */
export const BONE_ARM_UNITS = 0.25;

/** Screen positions (x, y pairs, scene units seen from the front) of the points that stand for the pose. */
export function posePoints(bones: readonly Object3D[], into: Float64Array<ArrayBuffer>): Float64Array<ArrayBuffer> {
  const points = into.length === bones.length * 6 ? into : new Float64Array(bones.length * 6);
  bones.forEach((bone, i) => {
    const e = bone.matrixWorld.elements;
    const y = BONE_ARM_UNITS / (Math.hypot(e[4], e[5], e[6]) || 1);
    const z = BONE_ARM_UNITS / (Math.hypot(e[8], e[9], e[10]) || 1);
    points.set([e[12], e[13], e[12] + y * e[4], e[13] + y * e[5], e[12] + z * e[8], e[13] + z * e[9]], 6 * i);
  });
  return points;
}

/** Why rest frames were drawn, counted since the start (a frame drawn whole counts its first reason only). */
export interface RestDrawReasons {
  /** Not at rest: every frame drawn. */
  moving: number;
  /** Woken by something other than the pose (a bridge event, the pointer, a garment change). */
  woken: number;
  /** The longest gap passed. */
  gap: number;
  /** The pose moved a device pixel. */
  travel: number;
  /** Only the face's picture changed. */
  face: number;
}

export class RestDrawGate {
  readonly reasons: RestDrawReasons = { moving: 0, woken: 0, gap: 0, travel: 0, face: 0 };
  private drawn: Float64Array<ArrayBuffer> | null = null;
  private drawnAt = Number.NEGATIVE_INFINITY;
  private drawnFace = 0;
  private woken = true;
  private lastFaceOnly = false;
  private points: Float64Array<ArrayBuffer> = new Float64Array(0);

  /** Whether the frame last found worth drawing changes only the face's picture: the pose has not moved. */
  get faceOnly(): boolean {
    return this.lastFaceOnly;
  }

  /** Something other than the pose may have changed the picture: the next frame is drawn. */
  wake(): void {
    this.woken = true;
  }

  /**
   * Whether the frame at `now` (ms) is drawn. `resting`: nothing but breathing (and blinking) moves, otherwise
   * every frame is drawn; `bones`: the pose, their world matrices up to date; `pixelsPerUnit`: device pixels per
   * scene unit; `face`: the version of the face's picture, which changes with each frame of a blink; `maxGapMs`:
   * the longest time between two frames drawn.
   */
  shouldDraw(now: number, resting: boolean, bones: readonly Object3D[], pixelsPerUnit: number, face = 0, maxGapMs = REST_DRAW_MAX_GAP_MS): boolean {
    if (!resting) {
      this.reasons.moving++;
      // The first frame at rest is drawn and the ones after it are compared with it.
      this.drawn = null;
      this.drawnAt = now;
      this.drawnFace = face;
      this.woken = false;
      this.lastFaceOnly = false;
      return true;
    }
    this.points = posePoints(bones, this.points);
    const whole = this.woken || now - this.drawnAt >= maxGapMs || this.travelled(pixelsPerUnit);
    const draw = whole || face !== this.drawnFace;
    if (this.woken) this.reasons.woken++;
    else if (now - this.drawnAt >= maxGapMs) this.reasons.gap++;
    else if (whole) this.reasons.travel++;
    else if (draw) this.reasons.face++;
    if (whole) {
      this.drawn = Float64Array.from(this.points);
      this.drawnAt = now;
      this.woken = false;
    }
    if (draw) {
      this.drawnFace = face;
      this.lastFaceOnly = !whole;
    }
    return draw;
  }

  private travelled(pixelsPerUnit: number): boolean {
    const { drawn, points } = this;
    if (!drawn || drawn.length !== points.length || !(pixelsPerUnit > 0)) return true;
    const limit = REST_DRAW_TRAVEL_PIXELS / pixelsPerUnit;
    for (let i = 0; i < points.length; i += 2) {
      if (Math.hypot(points[i] - drawn[i], points[i + 1] - drawn[i + 1]) >= limit) return true;
    }
    return false;
  }
}
