/** The face art drawn in Node: a Skia-backed 2D canvas with the same interface as the page's. */
import { createCanvas, Path2D } from '@napi-rs/canvas';
import type { ArtSurface } from '../artCanvas';

export function nodeArtSurface(): ArtSurface {
  return {
    createCanvas: (width, height) => createCanvas(width, height) as unknown as HTMLCanvasElement,
    createPath: (data) => new Path2D(data) as unknown as globalThis.Path2D,
  };
}
