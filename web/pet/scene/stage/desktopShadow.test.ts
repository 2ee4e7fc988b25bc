import { describe, expect, it } from 'vitest';
import { MAX_SHADOW_MAP_SIZE, MIN_SHADOW_MAP_SIZE, shadowMapSize, ShadowRefresh } from './desktopShadow';

describe('shadowMapSize', () => {
  it.each([
    // A 320 × 391 window at scale 1 shows 391 ÷ 5.6 ≈ 70 pixels per unit: 8 units want 559 texels.
    ['the default window', 391 / 5.6, 1024],
    ['the smallest window', 195 / 5.6, 512],
    ['the default window at scale 2', (2 * 391) / 5.6, 2048],
    ['the largest window', 1955 / 5.6, MAX_SHADOW_MAP_SIZE],
    ['exactly 64 pixels per unit', 64, 512],
    ['no size yet', 0, MIN_SHADOW_MAP_SIZE],
    ['a broken size', Number.NaN, MIN_SHADOW_MAP_SIZE],
  ])('%s', (_name, pixelsPerUnit, size) => {
    expect(shadowMapSize(pixelsPerUnit)).toBe(size);
  });
});

describe('ShadowRefresh', () => {
  const at = (...points: number[]) => Float64Array.from(points);

  it('renders the first time and on every frame while the picture moves', () => {
    const refresh = new ShadowRefresh();
    expect(refresh.needed(at(0, 0, 0), 1024, false)).toBe(true);
    expect(refresh.needed(at(0, 0, 0), 1024, true)).toBe(true);
  });

  it('at rest, only once some point moved half a texel since the last rendering', () => {
    const refresh = new ShadowRefresh();
    const halfTexel = 0.5 * (8 / 1024);
    refresh.needed(at(0, 0, 0, 1, 1, 1), 1024, false);
    // Small steps add up: compared with the last rendering, not with the last frame.
    expect(refresh.needed(at(0, 0, 0, 1, 1 + 0.6 * halfTexel, 1), 1024, false)).toBe(false);
    expect(refresh.needed(at(0, 0, 0, 1, 1 + 1.1 * halfTexel, 1), 1024, false)).toBe(true);
    expect(refresh.needed(at(0, 0, 0, 1, 1 + 1.5 * halfTexel, 1), 1024, false)).toBe(false);
  });

  it('renders again after it is invalidated or the points change in number', () => {
    const refresh = new ShadowRefresh();
    refresh.needed(at(0, 0, 0), 512, false);
    expect(refresh.needed(at(0, 0, 0), 512, false)).toBe(false);
    refresh.invalidate();
    expect(refresh.needed(at(0, 0, 0), 512, false)).toBe(true);
    expect(refresh.needed(at(0, 0, 0, 1, 1, 1), 512, false)).toBe(true);
  });
});
