/**
 * The constants of camera following and of the head look, in one frozen table: the sample size and tiles of
 * the motion detector, its thresholds and timings, and the head's turning limit, response and speed.
 */
export interface CameraTrackingSettings {
  /** Sample width and height, pixels. */
  readonly width: number;
  readonly height: number;
  /** Side of a square tile, pixels. */
  readonly tileSize: number;
  /** Smallest luminance change (0…255) that counts a pixel as changed. */
  readonly pixelThreshold: number;
  /** Smallest number of changed pixels in a region that can become a target. */
  readonly minimumPixels: number;
  /** Changed pixels (fraction of all) at or above which the whole picture counts as changed. */
  readonly globalCoverage: number;
  /** Active tiles (fraction of all) at or above which the whole picture counts as changed. */
  readonly globalTiles: number;
  /** Seconds without following after a whole-picture change. */
  readonly globalCooldown: number;
  /** Seconds the last target is held after the motion stops. */
  readonly quietHold: number;
  /** Seconds without a new sample after which the target is dropped. */
  readonly staleSeconds: number;
  /** Highest sampling rate, samples per second. */
  readonly sampleFPS: number;
  /** Head look limit each way, degrees. */
  readonly maxDegrees: number;
  /** Head look response, per second. */
  readonly response: number;
  /** Head look speed limit, degrees per second. */
  readonly maxDegreesPerSecond: number;
}

export const CameraTrackingConfig: CameraTrackingSettings = Object.freeze({
  width: 96,
  height: 72,
  tileSize: 8,
  pixelThreshold: 18,
  minimumPixels: 14,
  globalCoverage: 0.48,
  globalTiles: 0.72,
  globalCooldown: 0.65,
  quietHold: 0.45,
  staleSeconds: 1,
  sampleFPS: 15,
  maxDegrees: 20,
  response: 5,
  maxDegreesPerSecond: 32,
});

/** A tile is active when at least this many of its pixels changed (fixed, not a setting). */
export const ACTIVE_TILE_PIXELS = 4;
