import { describe, expect, it } from 'vitest';
import { LAYER_RAMP_SECONDS, RampedDrop, rampBoth, rampOut } from './layerRamps';
import type { ActionName } from '../actions/actionSet';
import { carry, largestFrameTravel, release, type TrackedPart } from '../testing/bodyTravel';
import { poseRig, type PoseRig } from '../testing/poseRig';
import { hasShippedModel, loadShippedModel } from '../testing/shippedModel';

describe('ramps', () => {
  it('a layer that ends goes from its weight to 0 in 0.2 s; one that starts comes in as its own rule says', () => {
    let weight = 1;
    const weights: number[] = [];
    for (let t = 0; t < 0.25; t += 0.05) weights.push((weight = rampOut(weight, 0, 0.05)));
    expect(weights.map((w) => +w.toFixed(6))).toEqual([0.75, 0.5, 0.25, 0, 0]);
    expect(rampOut(0, 0.4, 0.016)).toBe(0.4);
    expect(rampOut(0.3, 0.1, 0.2)).toBe(0.1); // never below its target
    expect(rampOut(0.8, 0, 0)).toBe(0.8); // paused: held
  });

  it('a layer ramped both ways takes 0.2 s in and out', () => {
    expect(rampBoth(0, 1, LAYER_RAMP_SECONDS / 2)).toBeCloseTo(0.5, 12);
    expect(rampBoth(0.5, 1, LAYER_RAMP_SECONDS)).toBe(1);
    expect(rampBoth(1, 0, LAYER_RAMP_SECONDS / 4)).toBeCloseTo(0.75, 12);
  });

  it('an amount dropped at once is still drawn, going down linearly to 0 in 0.2 s', () => {
    const drop = new RampedDrop();
    drop.add(0.35);
    expect(drop.advance(0.1)).toBeCloseTo(0.175, 12);
    drop.add(0); // nothing more dropped: the same pace
    expect(drop.advance(0.05)).toBeCloseTo(0.0875, 12);
    expect(drop.advance(0.2)).toBe(0);
    drop.add(-1); // a rise is not a drop
    expect(drop.remaining).toBe(0);
  });
});

/** At 60 frames a second in a 440-pixel pet window, no hand or foot may jump more than this in a frame. */
const FEW_PIXELS = 5;
const WINDOW_HEIGHT = 440;

describe.skipIf(!hasShippedModel())('nothing pops at the end of the wave, carry and lift layers (shipped model, desktop)', async () => {
  const model = hasShippedModel() ? await loadShippedModel() : null;
  const standing = (): PoseRig => {
    const rig = poseRig({ model: model!, desktop: true });
    rig.run(60);
    return rig;
  };
  const carried = (): PoseRig => {
    const rig = standing();
    const swing = carry(rig);
    for (let frame = 0; frame < 90; frame++) {
      swing(frame);
      rig.run(1);
    }
    return rig;
  };
  const from = (action: ActionName, frames: number) => (): PoseRig => {
    const rig = standing();
    rig.director.choose(action, true);
    rig.run(frames);
    return rig;
  };

  const cases: Array<{ what: string; rig: () => PoseRig; change: (rig: PoseRig) => void; parts: TrackedPart[] }> = [
    { what: 'a wave given up for breathing', rig: from('wave', 120), change: (rig) => rig.director.choose('breath'), parts: ['hand.R', 'hand.L'] },
    // The 30-second limit ends the wave on its own.
    { what: 'a wave at its 30-second limit', rig: from('wave', 30 * 60 - 10), change: () => {}, parts: ['hand.R', 'hand.L'] },
    // The arms follow the fall clip's quick cross-fade (0.12 s); the feet are what jumped.
    { what: 'a carried character let go', rig: carried, change: release, parts: ['foot.L', 'foot.R'] },
    { what: 'picked up while breathing', rig: standing, change: (rig) => void carry(rig), parts: ['hand.L', 'hand.R', 'foot.L', 'foot.R'] },
    { what: 'picked up while walking', rig: from('walk', 60), change: (rig) => void carry(rig), parts: ['hand.L', 'hand.R', 'foot.L', 'foot.R'] },
    { what: 'picked up while landing', rig: from('land', 20), change: (rig) => void carry(rig), parts: ['hand.L', 'hand.R', 'foot.L', 'foot.R'] },
  ];

  it.each(cases)('$what', ({ what, rig: make, change, parts }) => {
    const rig = make();
    const travel = largestFrameTravel(rig, 60, WINDOW_HEIGHT, (frame) => frame === 0 && change(rig));
    console.log(`${what}: largest travel in one frame, pixels:`, Object.entries(travel).map(([part, px]) => `${part} ${px.toFixed(1)}`).join(', '));
    for (const part of parts) expect(travel[part], part).toBeLessThan(FEW_PIXELS);
  });
});
