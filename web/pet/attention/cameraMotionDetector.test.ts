import { describe, expect, it } from 'vitest';
import { CameraMotionDetector, SAMPLE_SIZE_MISMATCH } from './cameraMotionDetector';
import { greyFrame, rectPixels, tilePixels, withPixels } from './testing/syntheticFrames';

const BASE = 40;
const MOVED = 140; // a change of 100 luminance levels

/** A detector that has taken its first (warming) sample of a plain grey picture at t = 0. */
function warmedUp(): CameraMotionDetector {
  const detector = new CameraMotionDetector();
  detector.consume(greyFrame(BASE), 0);
  return detector;
}

/** The plain picture with a block of moved pixels: local motion against the plain picture. */
const blockAt = (x: number, y: number) => withPixels(greyFrame(BASE), rectPixels(x, y, 12, 10), MOVED);

describe('camera motion detector: samples', () => {
  it.each([
    ['a plain picture', greyFrame(BASE)],
    ['a bright picture', greyFrame(250)],
    ['a picture with a moving block in it', blockAt(30, 30)],
  ])('the first sample after a start is "warming" without a target, whatever it shows: %s', (_name, frame) => {
    const detector = new CameraMotionDetector();
    expect(detector.consume(frame, 5)).toEqual({ reason: 'warming', target: null, coverage: 0 });
    expect(detector.ready).toBe(true);
  });

  it.each([
    ['too short', 96 * 72 * 4 - 1],
    ['too long', 96 * 72 * 4 + 4],
    ['a 320 × 240 frame', 320 * 240 * 4],
  ])('refuses a sample of the wrong size: %s', (_name, length) => {
    expect(() => new CameraMotionDetector().consume(new Uint8ClampedArray(length), 0)).toThrow(SAMPLE_SIZE_MISMATCH);
  });

  it('looks at the energy-weighted centre of the moving block, −1 at the left and top edges of the image', () => {
    const detector = warmedUp();
    // Tiles (1..2, 1..2) all moved alike: the middle of their centres 12 and 20.
    const result = detector.consume(withPixels(greyFrame(BASE), rectPixels(8, 8, 16, 16), MOVED), 0.1);
    expect(result.reason).toBe('tracking');
    expect(result.target!.x).toBeCloseTo((16 / 96) * 2 - 1, 6);
    expect(result.target!.y).toBeCloseTo((16 / 72) * 2 - 1, 6);
    expect(result.coverage).toBeCloseTo(256 / 6912, 9);
    expect(result.dominance).toBe(1);
  });

  it('a target never reaches past the outermost tile centres (±0.9167, ±0.8889)', () => {
    const detector = warmedUp();
    const corner = detector.consume(withPixels(greyFrame(BASE), rectPixels(88, 64, 8, 8), MOVED), 0.1);
    expect(corner.target).toEqual({ x: expect.closeTo(92 / 48 - 1, 9), y: expect.closeTo(68 / 36 - 1, 9) });
    const opposite = detector.consume(withPixels(greyFrame(BASE), rectPixels(0, 0, 8, 8), MOVED), 0.2);
    expect(opposite.target).toEqual({ x: expect.closeTo(4 / 48 - 1, 9), y: expect.closeTo(4 / 36 - 1, 9) });
  });
});

describe('camera motion detector: changes of the whole picture', () => {
  it('the light switched on is "global": nothing is followed for 0.65 s after it', () => {
    const detector = warmedUp();
    const lit = greyFrame(BASE + 60);
    const light = detector.consume(lit, 1);
    expect(light).toEqual({ reason: 'global', target: null, coverage: 1 });
    const local = (t: number, x: number) => detector.consume(withPixels(lit, rectPixels(x, 30, 12, 10), 200), t);
    expect(local(1.3, 20)).toMatchObject({ reason: 'global', target: null });
    expect(local(1.64, 60)).toMatchObject({ reason: 'global', target: null });
    expect(local(1.66, 20).reason).toBe('tracking');
  });

  it('every further global sample restarts the 0.65 s', () => {
    const detector = warmedUp();
    detector.consume(greyFrame(100), 1);
    detector.consume(greyFrame(160), 1.5); // the light flickers again
    expect(detector.cooldownUntil).toBeCloseTo(2.15, 12);
    expect(detector.consume(withPixels(greyFrame(160), rectPixels(20, 20, 12, 10), 250), 2.1).reason).toBe('global');
    expect(detector.consume(withPixels(greyFrame(160), rectPixels(60, 20, 12, 10), 250), 2.2).reason).toBe('tracking');
  });

  it('a global change drops a held target', () => {
    const detector = warmedUp();
    expect(detector.consume(blockAt(20, 20), 1).reason).toBe('tracking');
    detector.consume(greyFrame(200), 1.1);
    expect(detector.target).toBeNull();
  });

  it.each([
    ['78 of 108 tiles active (0.722) is global with few changed pixels', 78, 'global'],
    ['77 tiles (0.713) is not', 77, 'tracking'],
  ])('%s', (_name, tiles, reason) => {
    const detector = warmedUp();
    const points = Array.from({ length: tiles }, (_, tile) => tilePixels(tile % 12, Math.floor(tile / 12), 4)).flat();
    const result = detector.consume(withPixels(greyFrame(BASE), points, MOVED), 0.1);
    expect(result.coverage).toBeLessThan(0.48);
    expect(result.reason).toBe(reason);
  });

  it.each([
    ['3,318 of 6,912 pixels changed (0.48003) is global even in few tiles', 3318, 'global'],
    ['3,317 (0.47989) is not', 3317, 'tracking'],
  ])('%s', (_name, pixels, reason) => {
    const detector = warmedUp();
    // The top 35 rows: 60 of 108 tiles, too few to be global by tiles.
    const points = rectPixels(0, 0, 96, 35).slice(0, pixels);
    expect(detector.consume(withPixels(greyFrame(BASE), points, MOVED), 0.1).reason).toBe(reason);
  });
});

describe('camera motion detector: regions', () => {
  it.each([
    ['three active tiles with 13 changed pixels together are not followed', [4, 4, 5], 'quiet'],
    ['with 14 they are', [4, 5, 5], 'tracking'],
  ])('%s', (_name, counts, reason) => {
    const detector = warmedUp();
    const points = counts.flatMap((count, i) => tilePixels(4 + i, 3, count));
    expect(detector.consume(withPixels(greyFrame(BASE), points, MOVED), 0.1).reason).toBe(reason);
  });

  it('changed pixels below the 18-level threshold do not count', () => {
    const detector = warmedUp();
    const result = detector.consume(withPixels(greyFrame(BASE), rectPixels(20, 20, 24, 24), BASE + 17), 0.1);
    expect(result).toEqual({ reason: 'quiet', target: null, coverage: 0 });
  });

  it.each([
    ['the region with the larger summed change wins', 16, 17, 'later'],
    ['with exactly equal sums the one holding the earlier tile in row order wins', 16, 16, 'earlier'],
    ['the earlier one wins when it is larger', 17, 16, 'earlier'],
  ])('two moving regions: %s', (_name, earlierPixels, laterPixels, winner) => {
    const detector = warmedUp();
    const points = [...tilePixels(1, 1, earlierPixels), ...tilePixels(8, 6, laterPixels)];
    const result = detector.consume(withPixels(greyFrame(BASE), points, MOVED), 0.1);
    expect(result.reason).toBe('tracking');
    const expectedColumn = winner === 'earlier' ? 1 : 8;
    expect(result.target!.x).toBeCloseTo(((expectedColumn + 0.5) * 8 / 96) * 2 - 1, 9);
    const share = (winner === 'earlier' ? earlierPixels : laterPixels) / (earlierPixels + laterPixels);
    expect(result.dominance).toBeCloseTo(share, 6);
  });

  it('tiles touching only at a corner are separate regions', () => {
    const detector = warmedUp();
    // Two diagonal tiles of 10 pixels each: neither region reaches 14 pixels alone.
    const points = [...tilePixels(2, 2, 10), ...tilePixels(3, 3, 10)];
    expect(detector.consume(withPixels(greyFrame(BASE), points, MOVED), 0.1).reason).toBe('quiet');
  });
});

describe('camera motion detector: time', () => {
  it('holds the last target for 0.45 s after the motion stops, then drops it ("quiet")', () => {
    const detector = warmedUp();
    const moved = blockAt(60, 20);
    const tracking = detector.consume(moved, 1);
    expect(tracking.reason).toBe('tracking');
    const steps: [number, string][] = [
      [1.2, 'holding'],
      [1.45, 'holding'],
      [1.46, 'quiet'],
      [1.6, 'quiet'],
    ];
    for (const [t, reason] of steps) {
      const result = detector.consume(moved, t); // the same picture again: no change
      expect(result.reason, `at ${t} s`).toBe(reason);
      expect(result.target).toEqual(reason === 'holding' ? tracking.target : null);
    }
  });

  it('drops the target after more than 1 s without a sample ("stale"); the next frame is compared with the last before the pause', () => {
    const detector = warmedUp();
    const moved = blockAt(60, 20);
    detector.consume(moved, 2);
    expect(detector.expire(3).reason).toBe('tracking');
    expect(detector.expire(3.01)).toEqual({ reason: 'stale', target: null, coverage: 0 });
    // Still ready: the block moving back is motion, not a first sample.
    expect(detector.consume(greyFrame(BASE), 3.5).reason).toBe('tracking');
  });

  it('reset starts over with a first sample', () => {
    const detector = warmedUp();
    detector.consume(greyFrame(200), 1);
    detector.reset();
    expect(detector.cooldownUntil).toBe(0);
    expect(detector.consume(blockAt(10, 10), 1.1).reason).toBe('warming');
    expect(detector.consume(greyFrame(BASE), 1.2).reason).toBe('tracking');
  });

  it('takes other settings over the table: 16-pixel tiles make a 6 × 5 grid', () => {
    const detector = new CameraMotionDetector({ tileSize: 16 });
    expect([detector.columns, detector.rows]).toEqual([6, 5]);
    detector.consume(greyFrame(BASE), 0);
    const result = detector.consume(withPixels(greyFrame(BASE), rectPixels(80, 64, 16, 8), MOVED), 0.1);
    // The bottom row's tile centre (72) lies outside the picture: taken as 71.5.
    expect(result.target!.y).toBeCloseTo((71.5 / 72) * 2 - 1, 9);
  });
});
