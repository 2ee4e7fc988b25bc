import { Bone } from 'three';
import { describe, expect, it } from 'vitest';
import { HELD_DRAW_MAX_GAP_MS, REST_DRAW_MAX_GAP_MS, RestDrawGate } from './restDrawGate';

/** 70 device pixels per scene unit: the default window at scale 1. */
const PIXELS_PER_UNIT = 70;
const PIXEL = 1 / PIXELS_PER_UNIT;

/** A neck with a head bone on it, world matrices up to date. */
function rig() {
  const neck = new Bone();
  const head = new Bone();
  head.position.set(0, 0.5, 0);
  neck.add(head);
  const bones = [neck, head];
  const update = () => neck.updateMatrixWorld(true);
  update();
  return { neck, head, bones, update };
}

describe('RestDrawGate', () => {
  it('at rest, draws once the pose moved a device pixel since the last frame drawn, small steps adding up', () => {
    const { neck, bones, update } = rig();
    const gate = new RestDrawGate();
    expect(gate.shouldDraw(0, true, bones, PIXELS_PER_UNIT)).toBe(true);
    const drawn: boolean[] = [];
    for (let frame = 1; frame <= 6; frame++) {
      neck.position.y = 0.3 * PIXEL * frame;
      update();
      drawn.push(gate.shouldDraw(100 * frame, true, bones, PIXELS_PER_UNIT));
    }
    // 0.3, 0.6, 0.9 px: not drawn; 1.2 px: drawn; then 0.3, 0.6 px from that one.
    expect(drawn).toEqual([false, false, false, true, false, false]);
  });

  it('sees a bone that only turns: what hangs on it moves though its origin stays', () => {
    const { head, bones, update } = rig();
    const gate = new RestDrawGate();
    gate.shouldDraw(0, true, bones, PIXELS_PER_UNIT);
    // A quarter unit along its axes, turned by 2 px ÷ 0.25 units: its arm ends move 2 px.
    head.rotation.z = (2 * PIXEL) / 0.25;
    update();
    expect(gate.shouldDraw(100, true, bones, PIXELS_PER_UNIT)).toBe(true);
  });

  it.each([
    ['while anything but breathing moves', (gate: RestDrawGate, bones: Bone[]) => gate.shouldDraw(100, false, bones, PIXELS_PER_UNIT)],
    ['after a wake (a bridge event, the pointer on the page)', (gate: RestDrawGate, bones: Bone[]) => (gate.wake(), gate.shouldDraw(100, true, bones, PIXELS_PER_UNIT))],
    ['once the longest gap has passed', (gate: RestDrawGate, bones: Bone[]) => gate.shouldDraw(REST_DRAW_MAX_GAP_MS, true, bones, PIXELS_PER_UNIT)],
    ['with no size known yet', (gate: RestDrawGate, bones: Bone[]) => gate.shouldDraw(100, true, bones, 0)],
    ['when the face shows another picture (a blink frame)', (gate: RestDrawGate, bones: Bone[]) => gate.shouldDraw(100, true, bones, PIXELS_PER_UNIT, 1)],
    ['when the bones are others in number (a new model)', (gate: RestDrawGate, bones: Bone[]) => gate.shouldDraw(100, true, bones.slice(1), PIXELS_PER_UNIT)],
  ])('draws a still pose %s', (_name, frame) => {
    const { bones } = rig();
    const gate = new RestDrawGate();
    gate.shouldDraw(0, true, bones, PIXELS_PER_UNIT);
    expect(gate.shouldDraw(50, true, bones, PIXELS_PER_UNIT)).toBe(false);
    expect(frame(gate, bones)).toBe(true);
  });

  it('with a longer gap given (the animation paused), leaves a still pose undrawn until that gap has passed', () => {
    const { bones } = rig();
    const gate = new RestDrawGate();
    gate.shouldDraw(0, true, bones, PIXELS_PER_UNIT, 0, HELD_DRAW_MAX_GAP_MS);
    const at = (ms: number) => gate.shouldDraw(ms, true, bones, PIXELS_PER_UNIT, 0, HELD_DRAW_MAX_GAP_MS);
    expect([at(REST_DRAW_MAX_GAP_MS), at(HELD_DRAW_MAX_GAP_MS - 1), at(HELD_DRAW_MAX_GAP_MS)]).toEqual([false, false, true]);
  });

  it('marks a frame drawn for a new face picture alone, and keeps comparing the pose with the last whole frame', () => {
    const { neck, bones, update } = rig();
    const gate = new RestDrawGate();
    gate.shouldDraw(0, true, bones, PIXELS_PER_UNIT);
    expect(gate.faceOnly).toBe(false);
    const frames: [boolean, boolean][] = [];
    // Each face frame moves the pose 0.4 px: alone never a pixel, but adding up from the last whole frame.
    for (let face = 1; face <= 4; face++) {
      neck.position.y = 0.4 * PIXEL * face;
      update();
      frames.push([gate.shouldDraw(30 * face, true, bones, PIXELS_PER_UNIT, face), gate.faceOnly]);
    }
    // 0.4, 0.8 px: the face alone; 1.2 px: drawn whole; 0.4 px from that one: the face alone again.
    expect(frames).toEqual([[true, true], [true, true], [true, false], [true, true]]);
    expect(gate.shouldDraw(150, false, bones, PIXELS_PER_UNIT, 5)).toBe(true);
    expect(gate.faceOnly).toBe(false);
  });

  it('draws the first rest frame after motion, then compares with it', () => {
    const { neck, bones, update } = rig();
    const gate = new RestDrawGate();
    gate.shouldDraw(0, true, bones, PIXELS_PER_UNIT);
    neck.position.x = 0.5;
    update();
    expect(gate.shouldDraw(100, false, bones, PIXELS_PER_UNIT)).toBe(true);
    expect(gate.shouldDraw(200, true, bones, PIXELS_PER_UNIT)).toBe(true);
    expect(gate.shouldDraw(300, true, bones, PIXELS_PER_UNIT)).toBe(false);
  });
});
