import { MaskFormat } from '../../desktop/projectionMask';
import { alphaChannel } from './coverageMask';
import type { GridPoint } from './convexHull';

/** Where the silhouette's hulls are filled and read back: one pixel per grid cell. */
export interface CoverageSurface {
  clear(): void;
  /** Fills a closed polygon in grid cells (from the top-left), antialiased. */
  fillPolygon(points: readonly GridPoint[]): void;
  /** Alpha 0…255 per cell, row by row from the top-left. */
  coverage(): ArrayLike<number>;
}

/** A 40 × 56 off-screen canvas, read back often, so the browser keeps it in memory rather than on the GPU. */
export function canvasCoverageSurface(document: Document): CoverageSurface {
  const canvas = document.createElement('canvas');
  canvas.width = MaskFormat.columns;
  canvas.height = MaskFormat.rows;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  if (!context) throw new Error('无法创建投影画布');
  return {
    clear: () => context.clearRect(0, 0, canvas.width, canvas.height),
    fillPolygon: (points) => {
      context.beginPath();
      context.moveTo(points[0].x, points[0].y);
      for (let i = 1; i < points.length; i += 1) context.lineTo(points[i].x, points[i].y);
      context.closePath();
      context.fill();
    },
    coverage: () => alphaChannel(context.getImageData(0, 0, canvas.width, canvas.height).data),
  };
}
