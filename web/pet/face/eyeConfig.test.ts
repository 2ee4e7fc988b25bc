import { describe, expect, it } from 'vitest';
import { changedConfig, defaultEyeConfig, EYE_CONFIG_FIELDS, startingConfig, type EyeConfig } from './eyeConfig';

const current = defaultEyeConfig();

describe('eye configuration changes', () => {
  it.each<[string, Record<string, unknown>, Partial<EyeConfig>, boolean]>([
    ['height alone, lock on: width follows', { height: 1 }, { height: 1, width: 446 / 207 }, true],
    ['width alone, lock on: height follows', { width: 2 }, { width: 2, height: (2 * 207) / 446 }, true],
    ['both, lock on: height follows width', { width: 2, height: 5 }, { width: 2, height: (2 * 207) / 446 }, true],
    ['height with the lock turned off in the same change', { height: 1, lockAspect: false }, { height: 1, width: 1.46, lockAspect: false }, true],
    ['the largest offset', { surfaceOffset: 0.05 }, { surfaceOffset: 0.05 }, true],
    ['no offset', { surfaceOffset: 0 }, { surfaceOffset: 0 }, true],
    ['a longer direction', { projectionDirection: [0, 0, -2] }, { projectionDirection: [0, 0, -2] }, true],
    ['a faster blink', { animationFPS: 60 }, { animationFPS: 60 }, false],
    ['blink bounds, unchecked', { randomBlinkMin: 7, randomBlinkMax: 1 }, { randomBlinkMin: 7, randomBlinkMax: 1 }, false],
    ['fields it does not know', { colour: 'red' }, {}, false],
  ])('%s', (_name, change, expected, geometric) => {
    const result = changedConfig(current, change);
    expect(result.config).toEqual({ ...current, ...expected, height: expect.closeTo(expected.height ?? current.height, 12), width: expect.closeTo(expected.width ?? current.width, 12) });
    expect(result.geometric).toBe(geometric);
  });

  it('rounds the locked extents as the lock says: 446 / 207 and 2 × 207 / 446', () => {
    expect(changedConfig(current, { height: 1 }).config.width).toBeCloseTo(2.154589, 6);
    expect(changedConfig(current, { width: 2 }).config.height).toBeCloseTo(0.928251, 6);
  });

  it('turning the lock on recomputes height from width; turning it off changes nothing but counts as geometric', () => {
    const unlocked = changedConfig(current, { lockAspect: false, height: 1 }).config;
    const relocked = changedConfig(unlocked, { lockAspect: true });
    expect(relocked.config.height).toBeCloseTo((1.46 * 207) / 446, 12);
    expect(relocked.geometric).toBe(true);
    const off = changedConfig(current, { lockAspect: false });
    expect(off.config).toEqual({ ...current, lockAspect: false });
    expect(off.geometric).toBe(true);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ['zero width', { width: 0 }, 'width 必须大于 0'],
    ['negative height', { height: -1 }, 'height 必须大于 0'],
    ['infinite depth', { projectionDepth: Infinity }, 'projectionDepth 必须大于 0'],
    ['FPS 0', { animationFPS: 0 }, 'animationFPS 必须大于 0'],
    ['a width given as text', { width: '2' }, 'width 必须大于 0'],
    ['NaN x', { positionX: Number.NaN }, 'positionX 必须为有限数字'],
    ['infinite y', { positionY: -Infinity }, 'positionY 必须为有限数字'],
    ['a missing z', { projectionZ: undefined }, 'projectionZ 必须为有限数字'],
    ['NaN offset', { surfaceOffset: Number.NaN }, 'surfaceOffset 必须为有限数字'],
    ['offset 0.0501', { surfaceOffset: 0.0501 }, 'Offset 应在 0–0.05 之间'],
    ['a negative offset', { surfaceOffset: -0.001 }, 'Offset 应在 0–0.05 之间'],
    ['direction [0, 0, 0]', { projectionDirection: [0, 0, 0] }, '投影方向不能为零向量'],
    ['direction [0, 0]', { projectionDirection: [0, 0] }, '投影方向不能为零向量'],
    ['direction with NaN', { projectionDirection: [0, Number.NaN, -1] }, '投影方向不能为零向量'],
    ['direction too short', { projectionDirection: [0, 0, 1e-7] }, '投影方向不能为零向量'],
    ['direction as text', { projectionDirection: '0,0,-1' }, '投影方向不能为零向量'],
    ['first failing check wins: FPS before x', { animationFPS: 0, positionX: Number.NaN }, 'animationFPS 必须大于 0'],
    ['first failing check wins: x before direction', { positionX: Number.NaN, projectionDirection: [0, 0, 0] }, 'positionX 必须为有限数字'],
  ])('refuses %s', (_name, change, message) => {
    const before = structuredClone(current);
    expect(() => changedConfig(current, change)).toThrow(new Error(message));
    expect(current).toEqual(before);
  });

  it('does not share the direction array with the change', () => {
    const direction: [number, number, number] = [0, 0, -1];
    const { config } = changedConfig(current, { projectionDirection: direction });
    direction[2] = 5;
    expect(config.projectionDirection).toEqual([0, 0, -1]);
  });
});

describe('starting configuration', () => {
  it('lays the given fields over the defaults, in the record\'s field order', () => {
    const { config, problem } = startingConfig({ positionY: 1.9, extra: 1 });
    expect(problem).toBeNull();
    expect(Object.keys(config)).toEqual(EYE_CONFIG_FIELDS);
    expect(config).toEqual({ ...defaultEyeConfig(), positionY: 1.9 });
    expect(defaultEyeConfig().height).toBe(0.6776233183856503);
  });

  it.each([undefined, null, 'text', 5])('takes the defaults for %s', (given) => {
    expect(startingConfig(given)).toEqual({ config: defaultEyeConfig(), problem: null });
  });

  it('refuses an invalid starting configuration as a whole and says why', () => {
    expect(startingConfig({ positionY: 1.9, width: 0 })).toEqual({ config: defaultEyeConfig(), problem: 'width 必须大于 0' });
  });
});
