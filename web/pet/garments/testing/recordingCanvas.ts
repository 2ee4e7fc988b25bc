/**
 * Stand-ins for the 2D canvas in Node: a context that keeps the current transform like the real one and
 * records every fill and stroke with the transform and style in force, and paths that record their commands.
 */
import type { FaceCanvas } from '../garmentProjector';
import type { PathSink } from '../garmentOutline';

export type Command = [string, ...number[]];

export class RecordedPath implements PathSink {
  readonly commands: Command[] = [];
  constructor(readonly data?: string) {}
  moveTo(x: number, y: number): void {
    this.commands.push(['M', x, y]);
  }
  bezierCurveTo(...values: number[]): void {
    this.commands.push(['C', ...values]);
  }
  closePath(): void {
    this.commands.push(['Z']);
  }
}

/** [a, b, c, d, e, f]: x' = a x + c y + e, y' = b x + d y + f. */
export type Transform = [number, number, number, number, number, number];

export interface Mark {
  kind: 'fill' | 'stroke';
  path: RecordedPath;
  transform: Transform;
  style: unknown;
  lineWidth: number;
  lineJoin: string;
  rule?: string;
}

function multiply([a, b, c, d, e, f]: Transform, [a2, b2, c2, d2, e2, f2]: Transform): Transform {
  return [a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2, a * e2 + c * f2 + e, b * e2 + d * f2 + f];
}

export function applyTransform([a, b, c, d, e, f]: Transform, x: number, y: number): [number, number] {
  return [a * x + c * y + e, b * x + d * y + f];
}

export class RecordingContext {
  fillStyle: unknown = '#000000';
  strokeStyle: unknown = '#000000';
  lineWidth = 1;
  lineJoin: CanvasLineJoin = 'miter';
  readonly marks: Mark[] = [];
  private transform: Transform = [1, 0, 0, 1, 0, 0];
  private readonly stack: Transform[] = [];

  setTransform(...values: Transform): void {
    this.transform = values;
  }
  save(): void {
    this.stack.push(this.transform);
  }
  restore(): void {
    this.transform = this.stack.pop() ?? this.transform;
  }
  translate(x: number, y: number): void {
    if (Number.isFinite(x) && Number.isFinite(y)) this.transform = multiply(this.transform, [1, 0, 0, 1, x, y]);
  }
  rotate(angle: number): void {
    if (Number.isFinite(angle)) this.transform = multiply(this.transform, [Math.cos(angle), Math.sin(angle), -Math.sin(angle), Math.cos(angle), 0, 0]);
  }
  scale(x: number, y: number): void {
    if (Number.isFinite(x) && Number.isFinite(y)) this.transform = multiply(this.transform, [x, 0, 0, y, 0, 0]);
  }
  fill(path: RecordedPath, rule: string): void {
    this.marks.push({ kind: 'fill', path, transform: this.transform, style: this.fillStyle, lineWidth: this.lineWidth, lineJoin: this.lineJoin, rule });
  }
  stroke(path: RecordedPath): void {
    this.marks.push({ kind: 'stroke', path, transform: this.transform, style: this.strokeStyle, lineWidth: this.lineWidth, lineJoin: this.lineJoin });
  }
}

export class RecordingCanvas implements FaceCanvas {
  readonly context = new RecordingContext();
  constructor(
    public width: number,
    public height: number,
  ) {}
  getContext(): RecordingContext {
    return this.context;
  }
}

/** Projector options that paint into recording canvases. */
export function recordingOptions(): { createCanvas: (size: number) => RecordingCanvas; createPath: (data?: string) => RecordedPath; canvases: RecordingCanvas[] } {
  const canvases: RecordingCanvas[] = [];
  return {
    canvases,
    createCanvas: (size) => {
      const canvas = new RecordingCanvas(size, size);
      canvases.push(canvas);
      return canvas;
    },
    createPath: (data) => new RecordedPath(data),
  };
}
