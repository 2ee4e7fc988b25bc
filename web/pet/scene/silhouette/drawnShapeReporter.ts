/**
 * Keeps the host told of the character's shape as drawn while no compositing manager runs: after a frame is
 * drawn, the part of the picture the character covers is copied at full resolution into a buffer on the GPU
 * side, and read from there once the renderer has drawn the frame: reading the picture at once would hold the
 * page until then (10–25 ms a frame with a software renderer, against 0.2 ms for the copy). While frames follow
 * each other a fence tells when the copy is done, checked before each frame is drawn (the shape then follows a
 * frame or two behind) and from a timer that checks less and less often; at rest, when no frame comes to update
 * the fence, the copy is read after a pause (the renderer is idle by then).
 * Its opaque pixels become the window's shape, together with the page's own notes beside the character
 * (elements marked `data-window-shape`). Every frame drawn is read (a copy under way is read before the next
 * frame is drawn). Sent only when it changed; nothing is read while a compositing manager runs.
 */
import { Vector2, type WebGLRenderer } from 'three';
import type { DrawnShapeLink } from '../../bridge/drawnShapeLink';
import type { StageDrawing } from '../stage/stageDrawing';
import { grown, type PixelRect } from '../utils/pixelRect';
import { shapeFromPixels } from './drawnShape';

/** How far around the character's area the edge pass may have drawn, device pixels. */
const AREA_MARGIN = 3;
/** How long after the copy was asked for its fence is checked first, ms; each further check waits twice as long. */
const FIRST_CHECK_MS = 50;
/** After this long the copy is read whatever its fence says (a pet at rest shows no frame that would update it), ms. */
const READ_BY_MS = 800;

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
  /** Signalled once the renderer has made the copy; null where fences are not offered. */
  fence: WebGLSync | null;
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
  /** Where the picture is copied to on the renderer's side (one, reused). */
  private buffer: WebGLBuffer | null = null;
  private readonly setTimeout: (callback: () => void, ms: number) => unknown;

  constructor(private readonly options: DrawnShapeOptions) {
    this.setTimeout = options.setTimeout ?? ((callback, ms) => globalThis.setTimeout(callback, ms));
    options.link.onWanted((wanted) => {
      this.lastSent = '';
      if (wanted) options.redraw();
    });
    // A lost context takes its buffer and fences with it: the restored one gets new ones.
    options.renderer.domElement.addEventListener('webglcontextlost', () => {
      this.buffer = null;
      this.copy = null;
    });
  }

  /** Just before a frame is drawn: a finished copy is read now (an unfinished one is left for a later frame). */
  beforeDraw(): void {
    if (this.copyDone()) this.readCopy();
  }

  private copyDone(): boolean {
    const copy = this.copy;
    if (!copy?.fence) return false;
    const gl = this.options.renderer.getContext() as WebGL2RenderingContext;
    return gl.getSyncParameter(copy.fence, gl.SYNC_STATUS) === gl.SIGNALED;
  }

  /** Checks the copy `delay` ms from now, then twice as late, until it is done or `READ_BY_MS` have passed. */
  private checkLater(copy: Copy, delay: number, waited: number): void {
    this.setTimeout(() => {
      if (this.copy !== copy) return;
      if (this.copyDone() || waited + delay >= READ_BY_MS) this.readCopy();
      else this.checkLater(copy, delay * 2, waited + delay);
    }, delay);
  }

  /** Right after a frame was drawn, while its picture is still in the drawing buffer. */
  afterDraw(area: PixelRect | null): void {
    if (!this.options.link.wanted() || this.copy) return;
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
    this.buffer ??= gl.createBuffer();
    const buffer = this.buffer;
    if (!buffer) return;
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, buffer);
    gl.bufferData(gl.PIXEL_PACK_BUFFER, read.width * read.height * 4, gl.STREAM_READ);
    renderer.setRenderTarget(null);
    gl.readPixels(read.x, read.y, read.width, read.height, gl.RGBA, gl.UNSIGNED_BYTE, 0);
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
    const fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
    gl.flush();
    const copy = { buffer, fence, area: read, ...placed };
    this.copy = copy;
    this.checkLater(copy, FIRST_CHECK_MS, 0);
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
      if (copy.fence) gl.deleteSync(copy.fence);
      this.copy = null;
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
      reporter.beforeDraw();
      drawing.draw(character, moving, face);
      reporter.afterDraw(drawing.counts.area);
    },
    contextRestored: () => drawing.contextRestored(),
  };
}
