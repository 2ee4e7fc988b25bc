/**
 * Keeps the host told of the character's shape as drawn while no compositing manager runs: after every frame
 * drawn, the part of the picture the character covers is read back at full resolution and its opaque pixels
 * become the window's shape, together with the page's own notes beside the character (elements marked
 * `data-window-shape`). Sent only when it changed; nothing is read while a compositing manager runs.
 */
import { Vector2, type WebGLRenderer } from 'three';
import type { DrawnShapeLink } from '../../bridge/drawnShapeLink';
import type { StageDrawing } from '../stage/stageDrawing';
import { grown, type PixelRect } from '../utils/pixelRect';
import { shapeFromPixels } from './drawnShape';

/** How far around the character's area the edge pass may have drawn, device pixels. */
const AREA_MARGIN = 3;

/** What the reporter did last, for the debug read-out. */
export interface DrawnShapeStats {
  /** Shapes computed from a drawn frame, and those sent (the others equalled the last one sent). */
  samples: number;
  sent: number;
  /** Cost of the last sample (read-back and rectangles), ms. */
  costMs: number;
  /** The last shape sent: flat x, y, width, height, … in device pixels, or null. */
  rects: number[] | null;
}

export interface DrawnShapeOptions {
  renderer: WebGLRenderer;
  link: DrawnShapeLink;
  document: Document;
  /** Asks for a frame to be drawn (the shape comes with it). */
  redraw: () => void;
}

export class DrawnShapeReporter {
  readonly stats: DrawnShapeStats = { samples: 0, sent: 0, costMs: 0, rects: null };
  private buffer = new Uint8Array(0);
  private readonly size = new Vector2();
  private lastSent = '';

  constructor(private readonly options: DrawnShapeOptions) {
    options.link.onWanted((wanted) => {
      this.lastSent = '';
      if (wanted) options.redraw();
    });
  }

  /** Right after a frame was drawn, while its picture is still in the drawing buffer. */
  afterDraw(area: PixelRect | null): void {
    if (!this.options.link.wanted()) return;
    const started = performance.now();
    const rects = this.shape(area);
    this.stats.samples += 1;
    this.stats.costMs = performance.now() - started;
    const text = rects.join(',');
    if (text === this.lastSent) return;
    this.lastSent = text;
    this.stats.sent += 1;
    this.stats.rects = rects;
    this.options.link.send(rects);
  }

  private shape(area: PixelRect | null): number[] {
    const { renderer, document } = this.options;
    const { x: width, y: height } = renderer.getDrawingBufferSize(this.size);
    const read = area ? grown(area, AREA_MARGIN, width, height) : { x: 0, y: 0, width, height };
    if (read.width <= 0 || read.height <= 0) return this.withNotes([], document);
    const bytes = read.width * read.height * 4;
    if (this.buffer.length < bytes) this.buffer = new Uint8Array(bytes);
    const pixels = this.buffer.subarray(0, bytes);
    renderer.setRenderTarget(null);
    const gl = renderer.getContext();
    gl.readPixels(read.x, read.y, read.width, read.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    const rects = shapeFromPixels(pixels, read, height);
    // The canvas may sit inside the window away from its corner.
    const canvasBox = renderer.domElement.getBoundingClientRect();
    const ratio = width / Math.max(1, canvasBox.width);
    const dx = Math.round(canvasBox.left * ratio);
    const dy = Math.round(canvasBox.top * ratio);
    if (dx || dy) for (let i = 0; i < rects.length; i += 4) (rects[i] += dx), (rects[i + 1] += dy);
    return this.withNotes(rects, document, ratio);
  }

  /** Adds the boxes of the page's shown notes (device pixels, rounded outwards). */
  private withNotes(rects: number[], document: Document, ratio = document.defaultView?.devicePixelRatio ?? 1): number[] {
    for (const note of document.querySelectorAll<HTMLElement>('[data-window-shape]')) {
      if (note.hidden || note.getClientRects().length === 0) continue;
      const box = note.getBoundingClientRect();
      const left = Math.max(0, Math.floor(box.left * ratio));
      const top = Math.max(0, Math.floor(box.top * ratio));
      const right = Math.ceil(box.right * ratio);
      const bottom = Math.ceil(box.bottom * ratio);
      if (right > left && bottom > top) rects.push(left, top, right - left, bottom - top);
    }
    return rects;
  }
}

/** The stage's drawing, with the drawn shape reported after each frame. */
export function withDrawnShape(drawing: StageDrawing, reporter: DrawnShapeReporter): StageDrawing {
  return {
    counts: drawing.counts,
    draw(character, moving, face) {
      drawing.draw(character, moving, face);
      reporter.afterDraw(drawing.counts.area);
    },
  };
}
