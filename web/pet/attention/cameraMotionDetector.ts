import { ACTIVE_TILE_PIXELS, CameraTrackingConfig, type CameraTrackingSettings } from './cameraTrackingConfig';
import { clamp, type LookTarget } from './lookTarget';

export type DetectorReason = 'warming' | 'global' | 'tracking' | 'holding' | 'quiet' | 'stale';

export interface DetectorResult {
  reason: DetectorReason;
  target: LookTarget | null;
  /** Fraction of the pixels that changed in the last sample; 0 where not measured. */
  coverage: number;
  /** With "tracking" only: the winning region's share of the sample's total change energy. */
  dominance?: number;
}

export const SAMPLE_SIZE_MISMATCH = '摄像头采样尺寸不一致';

/**
 * Finds the strongest region of local change between two consecutive camera samples. The picture is split into
 * square tiles; a tile with enough changed pixels is active, neighbouring active tiles form a region, and the
 * region with the largest summed change becomes the look target (its energy-weighted centre). A change over most
 * of the picture (shaking, the light switched on) is not followed for a while; when the motion stops the last
 * target is held briefly, and it is dropped when samples stop arriving.
 *
 * Every buffer is allocated once; the two luminance buffers are swapped, never copied, and nothing of a sample
 * outlives the next one.
 */
export class CameraMotionDetector {
  readonly config: CameraTrackingSettings;
  readonly columns: number;
  readonly rows: number;
  private previous: Float32Array;
  private current: Float32Array;
  private readonly tileEnergy: Float32Array;
  private readonly tileCounts: Uint16Array;
  private readonly visited: Uint8Array;
  private readonly queue: Uint16Array;
  ready = false;
  cooldownUntil = 0;
  lastMotion = Number.NEGATIVE_INFINITY;
  lastFrame = Number.NEGATIVE_INFINITY;
  target: LookTarget | null = null;
  result: DetectorResult = { reason: 'warming', target: null, coverage: 0 };

  constructor(overrides: Partial<CameraTrackingSettings> = {}) {
    this.config = Object.freeze({ ...CameraTrackingConfig, ...overrides });
    const { width, height, tileSize } = this.config;
    this.columns = Math.ceil(width / tileSize);
    this.rows = Math.ceil(height / tileSize);
    const tiles = this.columns * this.rows;
    this.previous = new Float32Array(width * height);
    this.current = new Float32Array(width * height);
    this.tileEnergy = new Float32Array(tiles);
    this.tileCounts = new Uint16Array(tiles);
    this.visited = new Uint8Array(tiles);
    this.queue = new Uint16Array(tiles);
  }

  reset(): void {
    this.ready = false;
    this.cooldownUntil = 0;
    this.lastMotion = Number.NEGATIVE_INFINITY;
    this.lastFrame = Number.NEGATIVE_INFINITY;
    this.target = null;
    this.result = { reason: 'warming', target: null, coverage: 0 };
  }

  /** Compares an RGBA sample taken at `t` seconds with the previous one. */
  consume(pixels: ArrayLike<number>, t: number): DetectorResult {
    const { width, height, tileSize, pixelThreshold, globalCoverage, globalTiles, globalCooldown } = this.config;
    if (pixels.length !== width * height * 4) throw new Error(SAMPLE_SIZE_MISMATCH);
    const { tileEnergy, tileCounts, visited, columns } = this;
    tileEnergy.fill(0);
    tileCounts.fill(0);
    visited.fill(0);
    const current = this.current;
    const previous = this.previous;
    const compare = this.ready;
    let changed = 0;
    let total = 0;
    for (let row = 0, index = 0; row < height; row++) {
      const tileRow = Math.floor(row / tileSize) * columns;
      for (let column = 0; column < width; column++, index++) {
        const byte = index * 4;
        const luminance = 0.299 * pixels[byte] + 0.587 * pixels[byte + 1] + 0.114 * pixels[byte + 2];
        current[index] = luminance;
        if (!compare) continue;
        const d = Math.abs(current[index] - previous[index]);
        if (d < pixelThreshold) continue;
        changed += 1;
        total += d;
        const tile = tileRow + Math.floor(column / tileSize);
        tileEnergy[tile] += d;
        tileCounts[tile] += 1;
      }
    }
    this.previous = current;
    this.current = previous;
    this.lastFrame = t;

    if (!this.ready) {
      this.ready = true;
      return (this.result = { reason: 'warming', target: null, coverage: 0 });
    }

    const coverage = changed / (width * height);
    let activeTiles = 0;
    for (let i = 0; i < tileCounts.length; i++) if (tileCounts[i] >= ACTIVE_TILE_PIXELS) activeTiles += 1;
    if (coverage >= globalCoverage || activeTiles / tileCounts.length >= globalTiles) {
      this.cooldownUntil = t + globalCooldown;
      this.target = null;
      return (this.result = { reason: 'global', target: null, coverage });
    }
    if (t < this.cooldownUntil) return (this.result = { reason: 'global', target: null, coverage });

    const best = this.strongestRegion();
    if (best) {
      this.target = {
        x: clamp((best.wx / best.mass / width) * 2 - 1, -1, 1),
        y: clamp((best.wy / best.mass / height) * 2 - 1, -1, 1),
      };
      this.lastMotion = t;
      return (this.result = { reason: 'tracking', target: this.target, coverage, dominance: best.mass / (total || 1) });
    }
    if (t - this.lastMotion > this.config.quietHold) this.target = null;
    return (this.result = { reason: this.target ? 'holding' : 'quiet', target: this.target, coverage });
  }

  /** Drops the target when no sample has arrived for longer than `staleSeconds`. */
  expire(t: number): DetectorResult {
    if (t - this.lastFrame > this.config.staleSeconds) {
      this.target = null;
      this.result = { reason: 'stale', target: null, coverage: 0 };
    }
    return this.result;
  }

  /**
   * The qualifying region (enough changed pixels) with the largest summed change; of equal sums the one found
   * first in row order. Regions grow breadth-first over the four side neighbours.
   */
  private strongestRegion(): { mass: number; wx: number; wy: number } | null {
    const { tileEnergy, tileCounts, queue, columns, rows } = this;
    const { width, height, tileSize, minimumPixels } = this.config;
    let best: { mass: number; wx: number; wy: number } | null = null;
    for (let start = 0; start < tileCounts.length; start++) {
      let tail = this.enqueue(start, 0);
      if (tail === 0) continue;
      let mass = 0;
      let count = 0;
      let wx = 0;
      let wy = 0;
      for (let head = 0; head < tail; head++) {
        const tile = queue[head];
        const row = Math.floor(tile / columns);
        const column = tile - row * columns;
        const energy = tileEnergy[tile];
        mass += energy;
        count += tileCounts[tile];
        wx += Math.min(width - 0.5, (column + 0.5) * tileSize) * energy;
        wy += Math.min(height - 0.5, (row + 0.5) * tileSize) * energy;
        if (column > 0) tail = this.enqueue(tile - 1, tail);
        if (column < columns - 1) tail = this.enqueue(tile + 1, tail);
        if (row > 0) tail = this.enqueue(tile - columns, tail);
        if (row < rows - 1) tail = this.enqueue(tile + columns, tail);
      }
      if (count >= minimumPixels && (!best || mass > best.mass)) best = { mass, wx, wy };
    }
    return best;
  }

  /** Queues an active, unvisited tile (marking it visited) and returns the new queue length. */
  private enqueue(tile: number, tail: number): number {
    if (this.tileCounts[tile] < ACTIVE_TILE_PIXELS || this.visited[tile] !== 0) return tail;
    this.visited[tile] = 1;
    this.queue[tail] = tile;
    return tail + 1;
  }
}
