import type { RunningScene } from './runningScene';

/**
 * A WebGL context can be lost (a GPU reset, a driver update, a resume) and given back. three.js uploads the
 * scene's geometry, programs and textures again by itself; what it cannot know is left to the scene: the
 * garments' canvases gave their pixels back after the first upload and are painted again, the pictures the
 * drawing keeps between frames (the last frame, the shadow map) are gone, and the next frame is drawn whole
 * even when nothing moves.
 */
export function redrawAfterContextRestore(scene: Pick<RunningScene, 'garment' | 'drawing' | 'redraw'>, canvas: HTMLCanvasElement): void {
  canvas.addEventListener('webglcontextrestored', () => {
    scene.garment?.repaint();
    scene.drawing.contextRestored();
    scene.redraw();
  });
}
