import { describe, expect, it } from 'vitest';
import { WALK_HEADING } from './actionDirector';
import { returnTarget, stepPreviewWalker, walkBounds } from './previewWalker';
import { directorRig, sequence } from '../testing/directorRig';

const FRAME = 1 / 60;
/** A preview of aspect 4 : 3 with frustum height 5.4: half width 3.6. */
const HALF_VIEW = 3.6;

/** Frames of the action block with the walker, as the pose pipeline runs them. */
function run(rig: ReturnType<typeof directorRig>, seconds: number, extent: number, onFrame?: () => void): void {
  const frames = Math.round(seconds / FRAME);
  for (let i = 0; i < frames; i++) {
    const animDelta = rig.director.paused ? 0 : FRAME * rig.director.speed;
    rig.director.keepElapsed(FRAME);
    rig.director.advanceClips(FRAME, animDelta);
    stepPreviewWalker(rig.director, animDelta, extent);
    rig.director.runTransitions();
    onFrame?.();
  }
}

describe('walking area', () => {
  it.each([
    { half: 3.6, zoom: 1, width: 2.2, extent: 3.38 },
    { half: 3.6, zoom: 2, width: 2.2, extent: 1.58 },
    { half: 3.6, zoom: 1, width: 2.38, extent: 3.362 },
    { half: 0.1, zoom: 1, width: 2.2, extent: 0 },
  ])('half view $half at zoom $zoom, model width $width: [−$extent, $extent]', ({ half, zoom, width, extent }) => {
    expect(walkBounds(half, zoom, width)).toBeCloseTo(extent, 12);
  });

  it('lets a released character walk back to within a quarter model width of the edge', () => {
    expect(returnTarget(9, 3.6, 1, 2.2)).toBeCloseTo(3.05, 12);
    expect(returnTarget(-9, 3.6, 1, 2.2)).toBeCloseTo(-3.05, 12);
    expect(returnTarget(1, 3.6, 1, 2.2)).toBe(1);
  });
});

describe('preview walker', () => {
  it('walks a user-chosen walk for 6 s in the direction of the previous walk, turning at the edges', () => {
    const rig = directorRig({ random: sequence(0.9) });
    rig.director.choose('breath');
    rig.director.walkDirection = -1;
    rig.body.x = -0.5;
    rig.director.choose('walk');
    expect(rig.director.walkHeadingTarget).toBeCloseTo(-WALK_HEADING, 12);
    const extent = 1;
    const xs: number[] = [];
    let walkedFor = 0;
    run(rig, 7, extent, () => {
      xs.push(rig.body.x);
      if (rig.director.mode === 'walk') walkedFor += FRAME;
    });
    // Left at 0.35/s to −1 (1.43 s), then right again.
    expect(Math.min(...xs)).toBeCloseTo(-1, 12);
    expect(xs.every((x) => Math.abs(x) <= extent)).toBe(true);
    expect(walkedFor).toBeCloseTo(6, 1);
    expect(rig.director.mode).toBe('breath');
    expect(rig.body.x).toBeCloseTo(-1 + 0.35 * (6 - 0.5 / 0.35), 1);
  });

  it('picks a random first direction for a user walk and keeps it afterwards', () => {
    const rig = directorRig({ random: sequence(0.2) });
    rig.director.choose('walk');
    expect(rig.director.walkDirection).toBe(-1);
    const other = directorRig({ random: sequence(0.7) });
    other.director.choose('walk');
    expect(other.director.walkDirection).toBe(1);
  });

  it('starts a spontaneous walk of 3 to 8 s once the next walk time has come', () => {
    // Random values: next walk time 10 + 0 × 170, then direction (0.7 → +1), then length 3 + 0.5 × 5.
    const rig = directorRig({ random: sequence(0, 0, 0.7, 0.5, 0) });
    rig.director.choose('breath');
    run(rig, 9.9, 3);
    expect(rig.director.mode).toBe('breath');
    run(rig, 0.2, 3);
    expect(rig.director.mode).toBe('walk');
    expect(rig.director.automaticWalk).toBe(true);
    expect(rig.director.walkDirection).toBe(1);
    expect(rig.director.walkHeadingTarget).toBeCloseTo(WALK_HEADING, 12);
    run(rig, 5.4, 3);
    expect(rig.director.mode).toBe('breath');
    expect(rig.body.x).toBeCloseTo(0.35 * 5.5, 1);
    expect(rig.director.nextWalkTime).toBeGreaterThanOrEqual(rig.director.time + 10 - 0.1);
  });

  it('never starts a walk in a view whose walking area is 0.2 wide or less', () => {
    const rig = directorRig({ random: sequence(0) });
    rig.director.choose('breath');
    const extent = walkBounds(0.1 + 0.22, 1, 2.2); // area exactly 0.2 wide
    expect(2 * extent).toBeCloseTo(0.2, 12);
    run(rig, 30, extent);
    expect(rig.director.mode).toBe('breath');
  });

  it.each([
    { name: 'paused', set: (rig: ReturnType<typeof directorRig>) => rig.director.togglePause() },
    { name: 'during a gesture', set: (rig: ReturnType<typeof directorRig>) => (rig.gesture.gestureActive = true) },
  ])('does nothing $name', ({ set }) => {
    const rig = directorRig({ random: sequence(0.9) });
    rig.director.choose('walk');
    set(rig);
    stepPreviewWalker(rig.director, 0.5, 3);
    expect(rig.body.x).toBe(0);
    expect(rig.director.walkRemaining).toBe(6);
  });

  it('does nothing in desktop mode', () => {
    const rig = directorRig({ desktop: true, random: sequence(0) });
    rig.director.choose('breath');
    rig.director.time = 500;
    stepPreviewWalker(rig.director, 0.5, 3);
    expect(rig.director.mode).toBe('breath');
  });

  it('walks back to the return target once the character is down, then breathes', () => {
    const rig = directorRig();
    rig.director.choose('fall', true);
    rig.body.x = 4;
    rig.body.lift = 0.3;
    rig.director.webReturnX = 3.05;
    stepPreviewWalker(rig.director, FRAME, 3.38);
    expect(rig.body.x).toBe(4); // still coming down
    expect(rig.director.mode).toBe('fall');
    rig.body.lift = 0.01;
    stepPreviewWalker(rig.director, 0.1, 3.38);
    expect(rig.director.mode).toBe('walk');
    expect(rig.director.walkHeadingTarget).toBeCloseTo(-Math.PI / 4, 12);
    expect(rig.body.x).toBeCloseTo(4 - 0.06875, 12);
    for (let i = 0; i < 200 && rig.director.webReturnX !== null; i++) stepPreviewWalker(rig.director, 0.1, 3.38);
    expect(rig.body.x).toBeCloseTo(3.05, 12);
    expect(rig.director.webReturnX).toBeNull();
    expect(rig.director.mode).toBe('breath');
    expect(rig.director.automaticWalk).toBe(false);
  });
});
