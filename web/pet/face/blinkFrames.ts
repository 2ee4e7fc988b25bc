import { context2d, type ArtSurface } from './artCanvas';
import { BLINK_FRAMES, closureAt } from './closure';
import { ART_HEIGHT, ART_WIDTH, EyeArt, lidPath, PIXELS_PER_UNIT, type EyeShape } from './eyeArt';

/** A blink frame shows the right half of the art: one eye. */
export const FRAME_ART_LEFT = ART_WIDTH / 2;
export const FRAME_WIDTH = (ART_WIDTH - FRAME_ART_LEFT) * PIXELS_PER_UNIT;
export const FRAME_HEIGHT = ART_HEIGHT * PIXELS_PER_UNIT;
/** The line the iris squashes towards while the lid closes, art y. */
const IRIS_SQUASH_LINE = 116;

function paint(context: CanvasRenderingContext2D, path: Path2D, shape: EyeShape): void {
  context.fillStyle = shape.fill;
  context.fill(path, 'nonzero');
  if (!shape.stroke) return;
  context.strokeStyle = shape.stroke;
  context.lineWidth = shape.strokeWidth;
  context.stroke(path);
}

/**
 * Draws one eye at closure c: brow; the iris and its highlight squashed towards y 116 and fading (not at all
 * when shut); the lid band morphed from open to closed, over the iris.
 */
function drawEye(surface: ArtSurface, context: CanvasRenderingContext2D, closure: number): void {
  context.setTransform(PIXELS_PER_UNIT, 0, 0, PIXELS_PER_UNIT, -FRAME_ART_LEFT * PIXELS_PER_UNIT, 0);
  paint(context, surface.createPath(EyeArt.brow.path), EyeArt.brow);
  if (closure < 1) {
    context.save();
    // y → 116 c + (1 − c) y
    context.translate(0, IRIS_SQUASH_LINE * closure);
    context.scale(1, 1 - closure);
    context.globalAlpha = 1 - closure ** 4;
    paint(context, surface.createPath(EyeArt.iris.path), EyeArt.iris);
    paint(context, surface.createPath(EyeArt.pupil.path), EyeArt.pupil);
    context.restore();
  }
  paint(context, surface.createPath(lidPath(closure)), EyeArt.open);
}

/**
 * The 13 blink frames of one eye, 669 × 621 rasters rendered once per face. Frames of equal closure (the open 0
 * and 12, the shut 4 and 5) are the same picture and share one raster: each costs its memory again.
 */
export function renderBlinkFrames(surface: ArtSurface): HTMLCanvasElement[] {
  const byClosure = new Map<number, HTMLCanvasElement>();
  return Array.from({ length: BLINK_FRAMES }, (_, frame) => {
    const closure = closureAt(frame);
    let canvas = byClosure.get(closure);
    if (!canvas) {
      canvas = surface.createCanvas(FRAME_WIDTH, FRAME_HEIGHT);
      drawEye(surface, context2d(canvas), closure);
      byClosure.set(closure, canvas);
    }
    return canvas;
  });
}
