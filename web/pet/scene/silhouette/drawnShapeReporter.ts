/**
 * Keeps the host told of the character's shape as drawn while no compositing manager runs: after a frame is
 * drawn, the part of the picture the character covers is copied at full resolution into a buffer on the GPU
 * side, and read from there a little later, once the renderer has drawn the frame (reading the picture at once
 * would hold the page until then: 10–25 ms a frame with a software renderer, against 0.2 ms for the copy).
 * Its opaque pixels become the window's shape, together with the page's own notes beside the character
 * (elements marked `data-window-shape`). One copy is under way at a time; a frame drawn meanwhile is read
 * afterwards (the last picture is always read). Sent only when it changed; nothing is read while a
 * compositing manager runs.
 */
import { Vector2, type WebGLRenderer } from 'three';
import type { DrawnShapeLink } from '../../bridge/drawnShapeLink';
import type { StageDrawing } from '../stage/stageDrawing';
import { grown, type PixelRect } from '../utils/pixelRect';
import { shapeFromPixels } from './drawnShape';

/** How far around the character's area the edge pass may have drawn, device pixels. */
const AREA_MARGIN = 3;
/** How long after the copy was asked for it is read: a frame's drawing takes about this long on a software renderer, ms. */
const READ_AFTER_MS = 30;

/** What the reporter did, for the debug read-out. */
export interface DrawnShapeStats {
  /** Shapes computed from a drawn frame, and those sent (the others equalled the last one sent). */
  samples: number;
  sent: number;
  /** Page time of the last sample spent reading the copy and finding its rectangles, ms. */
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
  setTimeout?: (callback: () => void, ms: number) => unknown;
}

interface Copy {
  buffer: WebGLBuffer;
  area: PixelRect;
  bufferHeight: number;
  /** Device pixels per CSS pixel, and the canvas's place in the window (device pixels). */
  ratio: number;
  dx: number;
  dy: number;
}

export class DrawnShapeReporter {
  readonly stats: DrawnShapeStats = { samples: 0, sent: 0, costMs: 0, rects: null };
  private pixels = new Uint8Array(0);
  private readonly size = new Vector2();
  private lastSent = '';
  private copy: Copy | null = null;
  /** A frame was drawn while a copy was under way: read the picture again once it is done. */
  private stale = false;
  private readonly setTimeout: (callback: () => void, ms: number) => unknown;

  constructor(private readonly options: DrawnShapeOptions) {
    this.setTimeout = options.setTimeout ?? ((callback, ms) => globalThis.setTimeout(callback, ms));
    options.link.onWanted((wanted) => {
      this.lastSent = '';
      if (wanted) options.redraw();
    });
  }

  /** Right after a frame was drawn, while its picture is still in the drawing buffer. */
  afterDraw(area: PixelRect | null): void {
    if (!this.options.link.wanted()) return;
    if (this.copy) {
      this.stale = true;
      return;
    }
    try {
      this.startCopy(area);
    } catch (error) {
      console.error('[desktop] drawn shape:', error);
    }
  }

  private startCopy(area: PixelRect | null): void {
    const { renderer } = this.options;
    const gl = renderer.getContext() as WebGL2RenderingContext;
    const { x: width, y: height } = renderer.getDrawingBufferSize(this.size);
    const read = area ? grown(area, AREA_MARGIN, width, height) : { x: 0, y: 0, width, height };
    const canvasBox = renderer.domElement.getBoundingClientRect();
    const ratio = width / Math.max(1, canvasBox.width);
    const placed = { ratio, dx: Math.round(canvasBox.left * ratio), dy: Math.round(canvasBox.top * ratio), bufferHeight: height };
    if (read.width <= 0 || read.height <= 0) {
      this.finish([], placed);
      return;
    }
    const buffer = gl.createBuffer();
    if (!buffer) return;
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, buffer);
    gl.bufferData(gl.PIXEL_PACK_BUFFER, read.width * read.height * 4, gl.STREAM_READ);
    renderer.setRenderTarget(null);
    gl.readPixels(read.x, read.y, read.width, read.height, gl.RGBA, gl.UNSIGNED_BYTE, 0);
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
    gl.flush();
    this.copy = { buffer, area: read, ...placed };
    // Not a fence: this engine updates a fence's state only with frames shown, and a pet at rest shows none.
    this.setTimeout(() => this.readCopy(), READ_AFTER_MS);
  }

  private readCopy(): void {
    const copy = this.copy;
    if (!copy) return;
    const gl = this.options.renderer.getContext() as WebGL2RenderingContext;
    try {
      const started = performance.now();
      const bytes = copy.area.width * copy.area.height * 4;
      if (this.pixels.length < bytes) this.pixels = new Uint8Array(bytes);
      const pixels = this.pixels.subarray(0, bytes);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, copy.buffer);
      gl.getBufferSubData(gl.PIXEL_PACK_BUFFER, 0, pixels);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
      const rects = shapeFromPixels(pixels, copy.area, copy.bufferHeight);
      this.stats.costMs = performance.now() - started;
      this.finish(rects, copy);
    } catch (error) {
      console.error('[desktop] drawn shape:', error);
    } finally {
      gl.deleteBuffer(copy.buffer);
      this.copy = null;
      if (this.stale) {
        // The picture changed while this copy was made: it is read again from the next frame drawn.
        this.stale = false;
        this.options.redraw();
      }
    }
  }

  private finish(rects: number[], placed: { ratio: number; dx: number; dy: number }): void {
    if (placed.dx || placed.dy) for (let i = 0; i < rects.length; i += 4) (rects[i] += placed.dx), (rects[i + 1] += placed.dy);
    this.addNotes(rects, placed.ratio);
    this.stats.samples += 1;
    if (!this.options.link.wanted()) return;
    const text = rects.join(',');
    if (text === this.lastSent) return;
    this.lastSent = text;
    this.stats.sent += 1;
    this.stats.rects = rects;
    this.options.link.send(rects);
  }

  /** Adds the boxes of the page's shown notes (device pixels, rounded outwards). */
  private addNotes(rects: number[], ratio: number): void {
    for (const note of this.options.document.querySelectorAll<HTMLElement>('[data-window-shape]')) {
      if (note.hidden || note.getClientRects().length === 0) continue;
      const box = note.getBoundingClientRect();
      const left = Math.max(0, Math.floor(box.left * ratio));
      const top = Math.max(0, Math.floor(box.top * ratio));
      const right = Math.ceil(box.right * ratio);
      const bottom = Math.ceil(box.bottom * ratio);
      if (right > left && bottom > top) rects.push(left, top, right - left, bottom - top);
    }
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
