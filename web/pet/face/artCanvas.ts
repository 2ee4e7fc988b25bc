/**
 * Where the face's rasters come from: canvases and paths of the page's own 2D canvas by default; tests hand in
 * another implementation of the same interface.
 */
export interface ArtSurface {
  createCanvas(width: number, height: number): HTMLCanvasElement;
  createPath(data: string): Path2D;
}

export function pageArtSurface(doc: Document = document): ArtSurface {
  return {
    createCanvas: (width, height) => {
      const canvas = doc.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      return canvas;
    },
    createPath: (data) => new Path2D(data),
  };
}

export function context2d(canvas: HTMLCanvasElement, options?: CanvasRenderingContext2DSettings): CanvasRenderingContext2D {
  const context = canvas.getContext('2d', options);
  if (!context) throw new Error('无法创建画布');
  return context;
}
