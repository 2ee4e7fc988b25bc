import { describe, expect, it } from 'vitest';
import { LiftPhysics } from './liftPhysics';

const BODY_LIMIT = 0.20943951023931956;
const LEG_LIMIT = 0.4537856055185257;
const SCALE = 5.6 / 440;

describe('LiftPhysics pointer samples', () => {
  it.each([
    { name: 'samples 250 ms apart', secondAt: 1250 },
    { name: 'samples with the same time stamp', secondAt: 1000 },
    { name: 'a sample earlier than the previous one', secondAt: 900 },
  ])('$name reset the velocity to zero', ({ secondAt }) => {
    const physics = new LiftPhysics();
    physics.setPointer(0, 0, 900, SCALE);
    physics.setPointer(20, 0, 1000, SCALE);
    expect(physics.velocity.x).toBeGreaterThan(0);
    physics.setPointer(60, 0, secondAt, SCALE);
    expect(physics.velocity).toEqual({ x: 0, y: 0 });
  });

  it.each([
    [Number.NaN, 0, 10, SCALE],
    [0, Number.POSITIVE_INFINITY, 10, SCALE],
    [0, 0, Number.NaN, SCALE],
    [0, 0, 10, Number.NaN],
  ])('ignores a sample with a non-finite value (%s, %s, %s, %s)', (x, y, at, scale) => {
    const physics = new LiftPhysics();
    physics.setPointer(5, 6, 7, SCALE);
    physics.setPointer(x, y, at, scale);
    expect(physics.point).toEqual({ x: 5, y: 6, at: 7 });
  });

  it('limits a fast pointer to 12 units per second and aims body and legs at their limits', () => {
    const physics = new LiftPhysics();
    // 1000 px/s for 0.2 s: the smoothing (1 − e^(−16·0.2) = 0.959…) takes the velocity most of the way to 12.
    physics.setPointer(0, 0, 0, SCALE);
    physics.setPointer(200, 0, 200, SCALE);
    const blend = 1 - Math.exp(-16 * 0.2);
    expect(physics.velocity.x).toBeCloseTo(12 * blend, 10);
    expect(physics.velocity.y).toBe(0);

    // Hold the target long enough to settle: the body rolls to −12°, the legs to −26° (negative z = pointer right).
    physics.velocity = { x: 12, y: 0 };
    for (let i = 0; i < 400; i++) {
      physics.velocity = { x: 12, y: 0 };
      physics.update(1 / 60, true);
    }
    expect(physics.roll).toBeCloseTo(-BODY_LIMIT, 3);
    expect(physics.legRoll).toBeCloseTo(-LEG_LIMIT, 3);
    expect(physics.weight).toBeCloseTo(1, 6);
  });

  it('pitches the body towards the viewer for a pointer moving down', () => {
    const physics = new LiftPhysics();
    for (let i = 0; i < 200; i++) {
      physics.velocity = { x: 0, y: 10 };
      physics.update(1 / 60, true);
    }
    expect(physics.pitch).toBeCloseTo(0.1, 3); // target clamp 0.1 (spring clamp 0.13)
    expect(physics.legPitch).toBeCloseTo(0.36, 2);
  });
});

describe('LiftPhysics update', () => {
  it('changes nothing with dt = 0', () => {
    const physics = new LiftPhysics();
    physics.velocity = { x: 5, y: -3 };
    physics.roll = 0.1;
    physics.rollVelocity = 1;
    const before = physics.snapshot();
    physics.update(0, true);
    expect(physics.snapshot()).toEqual(before);
  });

  it('keeps the spring values inside their clamps whatever the velocities', () => {
    const physics = new LiftPhysics();
    physics.rollVelocity = 1000;
    physics.pitchVelocity = -1000;
    physics.legRollVelocity = -1000;
    physics.legPitchVelocity = 1000;
    physics.update(0.05, true);
    expect(physics.roll).toBeCloseTo(BODY_LIMIT, 12);
    expect(physics.pitch).toBe(-0.13);
    expect(physics.legRoll).toBeCloseTo(-LEG_LIMIT, 12);
    expect(physics.legPitch).toBe(0.4);
  });

  it('integrates in sub-steps, so one 0.05 s step equals six 1/120 s steps', () => {
    const oneStep = new LiftPhysics();
    const manySteps = new LiftPhysics();
    for (const physics of [oneStep, manySteps]) physics.velocity = { x: 6, y: 2 };
    oneStep.update(0.05, true);
    // ⌈0.05 × 120⌉ = 6 sub-steps of 0.05 ÷ 6: the same sub-step sequence, except for the per-call weight and decay.
    const subStep = 0.05 / 6;
    for (let i = 0; i < 6; i++) {
      const velocity = { ...manySteps.velocity };
      manySteps.update(subStep, true);
      manySteps.velocity = velocity;
    }
    expect(manySteps.roll).toBeCloseTo(oneStep.roll, 12);
    expect(manySteps.legPitch).toBeCloseTo(oneStep.legPitch, 12);
  });

  it('returns to rest when no longer hanging', () => {
    const physics = new LiftPhysics();
    for (let i = 0; i < 60; i++) {
      physics.velocity = { x: 8, y: 4 };
      physics.update(1 / 60, true);
    }
    expect(physics.snapshot().headDroopDegrees).toBeGreaterThan(20);
    for (let i = 0; i < 600; i++) physics.update(1 / 60, false);
    const rest = physics.snapshot();
    expect(rest.headDroopDegrees).toBeLessThan(1e-6);
    for (const value of [rest.roll, rest.pitch, rest.legRoll, rest.legPitch, ...rest.velocity]) {
      expect(Math.abs(value)).toBeLessThan(1e-4);
    }
  });

  it('begin forgets the pointer and the velocity but keeps the swing', () => {
    const physics = new LiftPhysics();
    physics.setPointer(0, 0, 0, SCALE);
    physics.setPointer(30, 0, 50, SCALE);
    physics.update(0.05, true);
    const swing = physics.roll;
    physics.begin();
    expect(physics.point).toBeNull();
    expect(physics.velocity).toEqual({ x: 0, y: 0 });
    expect(physics.roll).toBe(swing);
    expect(physics.weight).toBeGreaterThan(0);
  });
});
