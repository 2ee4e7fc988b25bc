/** The camera's fixed vertical extent, the stage size it is fitted to, and the drawing-buffer limits. */

export interface SceneModeSettings {
  /** Vertical extent of the orthographic camera, scene units. */
  frustumHeight: number;
  /** Camera y and look-at y. */
  cameraHeight: number;
}

export const SceneModes: Readonly<Record<'desktop' | 'preview', Readonly<SceneModeSettings>>> = Object.freeze({
  desktop: Object.freeze({ frustumHeight: 5.6, cameraHeight: 2.45 }),
  preview: Object.freeze({ frustumHeight: 5.4, cameraHeight: 1.8 }),
});

/** Where the scene's ground line y = 0 is drawn, as a fraction of the view height from the top. */
export function groundLineRatio(settings: SceneModeSettings): number {
  return 0.5 + settings.cameraHeight / settings.frustumHeight;
}

export interface Frustum {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** The vertical extent is fixed, so the character is drawn in proportion to the stage height. */
export function frustumFor(width: number, height: number, frustumHeight: number): Frustum {
  const aspect = width / height;
  return {
    left: (-frustumHeight * aspect) / 2,
    right: (frustumHeight * aspect) / 2,
    top: frustumHeight / 2,
    bottom: -frustumHeight / 2,
  };
}

const MAX_PIXEL_RATIO = 2;
/** The drawing buffer stays at about this many pixels or fewer in desktop mode. */
const MAX_BUFFER_PIXELS = 4_000_000;

export function startPixelRatio(dpr: number | undefined, deviceRatio: number): number {
  return Math.min(dpr ?? deviceRatio, MAX_PIXEL_RATIO);
}

/** Desktop mode, per viewport record: at most ratio 2 and at most about four million buffer pixels. */
export function desktopPixelRatio(dpr: number, width: number, height: number): number {
  return Math.min(dpr, MAX_PIXEL_RATIO, Math.sqrt(MAX_BUFFER_PIXELS / (width * height)));
}

/** The last applied stage size; a zero or unchanged size is not applied. */
export class StageSize {
  width = 0;
  height = 0;
  resizes = 0;

  apply(width: number, height: number): boolean {
    if (!width || !height || (width === this.width && height === this.height)) return false;
    this.width = width;
    this.height = height;
    this.resizes += 1;
    return true;
  }
}
