import { describe, expect, it } from 'vitest';
import { desktopPixelRatio, frustumFor, groundLineRatio, SceneModes, StageSize, startPixelRatio } from './viewport';

describe('viewport', () => {
  it('spans x ±2.2909… and y ±2.8 for a 360 × 440 desktop stage', () => {
    const frustum = frustumFor(360, 440, SceneModes.desktop.frustumHeight);
    expect(frustum.right).toBeCloseTo(2.290909090909091, 12);
    expect(frustum.left).toBeCloseTo(-2.290909090909091, 12);
    expect([frustum.top, frustum.bottom]).toEqual([2.8, -2.8]);
  });

  it.each([
    ['desktop', 0.9375, 412.5],
    ['preview', 0.8333333333333334, 366.6666666666667],
  ] as const)('draws the %s ground line at %s of the height (%s px of 440)', (mode, ratio, pixels) => {
    expect(groundLineRatio(SceneModes[mode])).toBeCloseTo(ratio, 12);
    expect(groundLineRatio(SceneModes[mode]) * 440).toBeCloseTo(pixels, 9);
  });

  it.each([
    { dpr: 2, width: 1600, height: 1955, ratio: Math.sqrt(4_000_000 / 3_128_000) },
    { dpr: 2, width: 320, height: 391, ratio: 2 },
    { dpr: 3, width: 320, height: 391, ratio: 2 },
    { dpr: 1, width: 1600, height: 1955, ratio: 1 },
  ])('caps the desktop pixel ratio at dpr $dpr for $width × $height to $ratio', ({ dpr, width, height, ratio }) => {
    expect(desktopPixelRatio(dpr, width, height)).toBeCloseTo(ratio, 12);
  });

  it('starts at the bridge ratio, else the device ratio, never above 2', () => {
    expect(startPixelRatio(1.5, 3)).toBe(1.5);
    expect(startPixelRatio(undefined, 3)).toBe(2);
    expect(startPixelRatio(undefined, 1)).toBe(1);
  });

  it('applies only non-zero, changed stage sizes and counts them', () => {
    const stage = new StageSize();
    const applied = [
      [360, 440],
      [360, 440],
      [0, 440],
      [360, 0],
      [400, 440],
    ].map(([w, h]) => stage.apply(w, h));
    expect(applied).toEqual([true, false, false, false, true]);
    expect([stage.width, stage.height, stage.resizes]).toEqual([400, 440, 2]);
  });
});
