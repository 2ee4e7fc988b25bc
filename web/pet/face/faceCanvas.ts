import type { Vector2 } from 'three';
import { context2d, type ArtSurface } from './artCanvas';
import { FRAME_WIDTH } from './blinkFrames';
import { ART_HEIGHT, ART_WIDTH, EyeArt, PIXELS_PER_UNIT } from './eyeArt';

export type EyeSide = 'left' | 'right';

export const FACE_WIDTH = ART_WIDTH * PIXELS_PER_UNIT;
export const FACE_HEIGHT = ART_HEIGHT * PIXELS_PER_UNIT;
/** Pixel x where a blink frame's left edge goes: art x 223. */
const FRAME_LEFT = FACE_WIDTH - FRAME_WIDTH;
/**
 * The left eye is the right one flipped about the mouth's centre line (art x 222.6145), not about the canvas
 * centre, so both eyes sit symmetrically about the mouth: x′ = 1335.687 − x.
 */
const MIRROR_SUM = 2 * 222.6145 * PIXELS_PER_UNIT;

/** The eye regions in art units; outside them a texture coordinate is on no eye. */
const EYE_TOP = 35;
const EYE_BOTTOM = 160;
const LEFT_EYE_RIGHT = 175;
const RIGHT_EYE_LEFT = 272;
/** A pixel counts as drawn above this alpha (of 255). */
const DRAWN_ALPHA = 24;

const clamp = (value: number, low: number, high: number): number => Math.min(high, Math.max(low, value));

/**
 * The face as the decal shows it (1338 × 621): both eyes at their own blink frames and the mouth across the
 * middle at the bottom. Texture coordinates relate to art units by u = x / 446, v = 1 − y / 207.
 */
export class FaceCanvas {
  readonly canvas: HTMLCanvasElement;
  private readonly context: CanvasRenderingContext2D;
  private readonly mouth: Path2D;

  constructor(
    surface: ArtSurface,
    private readonly frames: readonly HTMLCanvasElement[],
  ) {
    this.canvas = surface.createCanvas(FACE_WIDTH, FACE_HEIGHT);
    // Every click reads one pixel back.
    this.context = context2d(this.canvas, { willReadFrequently: true });
    this.mouth = surface.createPath(EyeArt.mouth.path);
  }

  /** Two image copies and one small fill. */
  compose(left: number, right: number): void {
    const context = this.context;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, FACE_WIDTH, FACE_HEIGHT);
    context.setTransform(-1, 0, 0, 1, MIRROR_SUM, 0);
    context.drawImage(this.frames[left]!, FRAME_LEFT, 0);
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.drawImage(this.frames[right]!, FRAME_LEFT, 0);
    context.setTransform(PIXELS_PER_UNIT, 0, 0, PIXELS_PER_UNIT, 0, 0);
    context.fillStyle = EyeArt.mouth.fill;
    context.fill(this.mouth, 'nonzero');
    context.setTransform(1, 0, 0, 1, 0, 0);
  }

  /**
   * Which eye a texture coordinate lies on, as the face is drawn now: inside an eye region and on a drawn
   * pixel (so a shut eye is still hit on its lid, and the gaps inside a region are not).
   */
  sideAt(uv: Pick<Vector2, 'x' | 'y'> | null | undefined): EyeSide | null {
    if (!uv || !Number.isFinite(uv.x) || !Number.isFinite(uv.y)) return null;
    const x = uv.x * ART_WIDTH;
    const y = (1 - uv.y) * ART_HEIGHT;
    if (y < EYE_TOP || y > EYE_BOTTOM) return null;
    const side: EyeSide | null = x >= 0 && x <= LEFT_EYE_RIGHT ? 'left' : x >= RIGHT_EYE_LEFT && x <= ART_WIDTH ? 'right' : null;
    if (!side) return null;
    const column = clamp(Math.floor(uv.x * FACE_WIDTH), 0, FACE_WIDTH - 1);
    const row = clamp(Math.floor((1 - uv.y) * FACE_HEIGHT), 0, FACE_HEIGHT - 1);
    return this.context.getImageData(column, row, 1, 1).data[3]! > DRAWN_ALPHA ? side : null;
  }
}
