/**
 * The key light's shadow in desktop mode, where the ground is hidden and the shadow only falls on the character
 * itself. Rendering the shadow map is a whole extra pass over the skinned meshes, and clearing a large map is
 * costly in itself under software rendering: so the map is sized to what the window shows (about one map texel
 * per screen pixel, never more than the preview's 2048), and it is rendered again only when the pose has
 * moved by a visible amount since it was last rendered, or while anything but breathing moves the picture.
 */

/** Width and height of the area the key light's shadow camera covers, scene units (left −4 … right 4, bottom −3 … top 5). */
export const SHADOW_CAMERA_SPAN = 8;
export const MAX_SHADOW_MAP_SIZE = 2048;
export const MIN_SHADOW_MAP_SIZE = 512;

/**
 * The shadow map's side for a view that shows `pixelsPerUnit` drawing-buffer pixels per scene unit: the next
 * power of two that gives a texel per pixel, from 512 to 2048.
 */
export function shadowMapSize(pixelsPerUnit: number): number {
  const wanted = SHADOW_CAMERA_SPAN * (Number.isFinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit : 0);
  let size = MIN_SHADOW_MAP_SIZE;
  while (size < wanted && size < MAX_SHADOW_MAP_SIZE) size *= 2;
  return size;
}

/**
 * Whether the shadow map must be rendered again: while the picture moves, every drawn frame; at rest, once some
 * point of the pose (the bones' world positions, three numbers each) has moved half a texel of the map since
 * the map was last rendered.
 */
export class ShadowRefresh {
  private last: Float64Array | null = null;

  /** Forgets the pose of the last rendering: the next frame renders the map (a new map size, a new model). */
  invalidate(): void {
    this.last = null;
  }

  needed(positions: ArrayLike<number>, mapSize: number, moving: boolean): boolean {
    const tolerance = (0.5 * SHADOW_CAMERA_SPAN) / mapSize;
    const last = this.last;
    let refresh = moving || last === null || last.length !== positions.length;
    for (let i = 0; !refresh && i < positions.length; i += 3) {
      const dx = positions[i] - last![i];
      const dy = positions[i + 1] - last![i + 1];
      const dz = positions[i + 2] - last![i + 2];
      refresh = dx * dx + dy * dy + dz * dz > tolerance * tolerance;
    }
    if (refresh) this.last = Float64Array.from(positions);
    return refresh;
  }
}
