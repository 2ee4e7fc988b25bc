import { describe, expect, it } from 'vitest';
import { BlinkController, KEPT_EVENTS, type BlinkTiming } from './blinkController';

function controller(timing: Partial<BlinkTiming> = {}, random = () => 0.5, now?: () => number) {
  const settings: BlinkTiming = { animationFPS: 30, randomBlinkMin: 2, randomBlinkMax: 5, ...timing };
  const log = { draws: 0, changes: 0 };
  const blinks = new BlinkController({
    timing: () => settings,
    draw: () => log.draws++,
    changed: () => log.changes++,
    random,
    now,
  });
  return { blinks, log, settings };
}

/** Steps the clock in page frames until the blink on `side` ends; returns the frames shown and the time taken. */
function playBlink(blinks: BlinkController, step: number, side: 'left' | 'right' = 'left'): { shown: number[]; seconds: number } {
  const shown: number[] = [];
  const start = blinks.active[side]!.start;
  while (blinks.active[side]) {
    blinks.update(step);
    if (shown.at(-1) !== blinks.frame[side]) shown.push(blinks.frame[side]);
  }
  return { shown, seconds: blinks.clock - start };
}

describe('blink timing', () => {
  it.each<[number, number]>([
    // [blink frames per second, page frame step]
    [30, 1 / 60],
    [30, 1 / 30],
    [60, 1 / 60],
    [60, 1 / 30],
  ])('at %i blink frames per second with page frames of %f s, a blink runs through 13 frames in 13 / FPS s and ends open', (fps, step) => {
    const { blinks } = controller({ animationFPS: fps });
    blinks.update(0.25);
    blinks.blink('both', 'head-click');
    const { shown, seconds } = playBlink(blinks, step);
    const running = shown.slice(0, -1);
    expect(shown.at(-1)).toBe(0);
    // Frames only move forwards, never further per page frame than the rate allows; with at least one page
    // frame per blink frame, none is skipped.
    running.forEach((frame, i) => i > 0 && expect(frame).toBeGreaterThan(running[i - 1]!));
    running.forEach((frame, i) => expect(frame - (running[i - 1] ?? 0)).toBeLessThanOrEqual(Math.ceil(fps * step)));
    if (fps * step <= 1) for (let k = 1; k <= 12; k++) expect(running).toContain(k);
    expect(seconds).toBeGreaterThan(13 / fps - step);
    expect(seconds).toBeLessThan(13 / fps + step + 1e-9);
    expect(blinks.frame).toEqual({ left: 0, right: 0 });
    expect(blinks.blinking).toBe(false);
  });

  it.each<[string, { gap: number; clickAt: number; firstStep?: number }]>([
    ['paused: the page slept a second, the click came near its end', { gap: 1, clickAt: 0.95 }],
    ['paused: the click woke the page 0.3 s into its sleep', { gap: 0.316, clickAt: 0.3 }],
    ['at rest: between two rest frames 100 ms apart', { gap: 0.1, clickAt: 0.08 }],
    ['the frame time stamp lags the page clock: the click seems to come after the update', { gap: 0.1, clickAt: 0.12, firstStep: 0.1 }],
  ])('a click between two updates starts its blink when it came, and every frame of it is shown (%s)', (_name, { gap, clickAt, firstStep }) => {
    let page = 10;
    const { blinks } = controller({}, () => 0.5, () => page);
    blinks.update(0.25);
    page += clickAt;
    blinks.blink('left', 'head-click');
    page += gap - clickAt;
    // The first frame after the click advances the clock by the whole gap, as the frame loop does after a sleep.
    blinks.update(firstStep ?? gap);
    expect(blinks.frame.left).toBe(Math.max(0, Math.floor((gap - clickAt) * 30)));
    const shown = [blinks.frame.left];
    while (blinks.active.left) {
      page += 1 / 60;
      blinks.update(1 / 60);
      if (shown.at(-1) !== blinks.frame.left) shown.push(blinks.frame.left);
    }
    for (let k = 1; k <= 12; k++) expect(shown).toContain(k);
    expect(shown.at(-1)).toBe(0);
  });

  it('takes a changed rate from the next frame on', () => {
    const { blinks, settings } = controller();
    blinks.blink();
    blinks.update(0.1); // 0.1 s at 30 → frame 3
    expect(blinks.frame.left).toBe(3);
    settings.animationFPS = 60;
    blinks.update(0.01); // 0.11 s at 60 → frame 6
    expect(blinks.frame.left).toBe(6);
  });

  it('blinks both eyes at random, 2 to 5 seconds after the previous blink of any kind', () => {
    const draws: number[] = [];
    let r = 0;
    const sequence = [0, 0.999, 0.5];
    const { blinks } = controller({}, () => sequence[r++ % sequence.length]!);
    expect(blinks.nextBlink).toBe(Number.POSITIVE_INFINITY);
    blinks.schedule();
    expect(blinks.nextBlink).toBe(2);
    for (let i = 0; i < 60 * 12; i++) {
      blinks.update(1 / 60);
      if (blinks.events.length > draws.length) draws.push(blinks.events.at(-1)!.time);
    }
    expect(blinks.events.map((event) => [event.side, event.reason])).toEqual([
      ['both', 'random'],
      ['both', 'random'],
      ['both', 'random'],
    ]);
    expect(draws[0]).toBeCloseTo(2, 1);
    expect(draws[1]! - draws[0]!).toBeCloseTo(2 + 0.999 * 3, 1);
    expect(draws[2]! - draws[1]!).toBeCloseTo(3.5, 1);
  });

  it('a click pushes the next random blink back', () => {
    const { blinks } = controller();
    blinks.schedule(); // 3.5
    blinks.update(3);
    blinks.blink('right', 'eye-click');
    expect(blinks.nextBlink).toBeCloseTo(6.5, 9);
    blinks.update(3.4);
    expect(blinks.events).toHaveLength(1);
    blinks.update(0.1);
    expect(blinks.events.at(-1)).toMatchObject({ side: 'both', reason: 'random' });
  });

  it('restarts a blink already running on the same eye', () => {
    const { blinks } = controller();
    blinks.blink('left');
    blinks.update(0.2);
    expect(blinks.frame.left).toBe(6);
    blinks.blink('left');
    blinks.update(0.05);
    expect(blinks.frame.left).toBe(1);
  });

  it('does not blink at random while random blinking is off', () => {
    const { blinks } = controller();
    blinks.randomEnabled = false;
    blinks.schedule();
    blinks.update(60);
    expect(blinks.events).toHaveLength(0);
  });

  it('tells how long until the next random blink: none while unscheduled, off or held by hand', () => {
    const { blinks } = controller(); // the next blink 3.5 s after scheduling
    expect(blinks.secondsToNextBlink).toBe(Number.POSITIVE_INFINITY);
    blinks.schedule();
    blinks.update(1);
    expect(blinks.secondsToNextBlink).toBeCloseTo(2.5, 9);
    blinks.randomEnabled = false;
    expect(blinks.secondsToNextBlink).toBe(Number.POSITIVE_INFINITY);
    blinks.randomEnabled = true;
    blinks.setFrame('both', 3);
    expect(blinks.secondsToNextBlink).toBe(Number.POSITIVE_INFINITY);
    blinks.resume(); // schedules afresh: 3.5 s from now
    expect(blinks.secondsToNextBlink).toBeCloseTo(3.5, 9);
  });

  it('counts anything but a finite, non-negative step as no time', () => {
    const { blinks } = controller();
    for (const step of [Number.NaN, -1, Infinity]) blinks.update(step);
    expect(blinks.clock).toBe(0);
  });
});

describe('manual frames and winks', () => {
  it('setFrame rounds, clamps and holds one eye or both, and random blinks wait until resume', () => {
    const { blinks, log } = controller();
    blinks.schedule();
    blinks.setFrame('left', 12.6);
    expect(blinks.frame).toEqual({ left: 12, right: 0 });
    expect(blinks.manual).toBe(true);
    blinks.setFrame('both', -3);
    expect(blinks.frame).toEqual({ left: 0, right: 0 });
    blinks.setFrame('right', 4.4);
    blinks.update(100);
    expect(blinks.events).toHaveLength(0);
    expect(blinks.frame).toEqual({ left: 0, right: 4 });
    expect(log.draws).toBe(3);
    blinks.resume();
    expect(blinks.manual).toBe(false);
    expect(blinks.frame).toEqual({ left: 0, right: 0 });
    expect(blinks.nextBlink).toBeCloseTo(103.5, 9);
    blinks.update(3.5);
    expect(blinks.events.at(-1)).toMatchObject({ side: 'both', reason: 'random' });
  });

  it('setFrame stops a running blink on the eyes it sets', () => {
    const { blinks } = controller();
    blinks.blink('both');
    blinks.update(0.1);
    blinks.setFrame('left', 8);
    expect(blinks.active.left).toBeNull();
    expect(blinks.active.right).not.toBeNull();
    blinks.update(0.05);
    expect(blinks.frame.left).toBe(8);
  });

  it('a wink ends manual mode; the held eye keeps its frame until it blinks or resume', () => {
    const { blinks } = controller();
    blinks.setFrame('both', 5);
    blinks.blink('left', 'eye-click');
    expect(blinks.manual).toBe(false);
    const wink = playBlink(blinks, 1 / 60, 'left');
    expect(wink.shown.at(-1)).toBe(0);
    expect(blinks.frame).toEqual({ left: 0, right: 5 });
    blinks.blink('right', 'eye-click');
    playBlink(blinks, 1 / 60, 'right');
    expect(blinks.frame).toEqual({ left: 0, right: 0 });
  });

  it.each<[string, () => void]>([
    ['a blink of an unknown eye', () => controller().blinks.blink('middle' as 'left')],
    ['a frame for an unknown eye', () => controller().blinks.setFrame('up' as 'left', 3)],
    ['a frame that is no number', () => controller().blinks.setFrame('left', Number.NaN)],
  ])('refuses %s', (_name, call) => {
    expect(call).toThrow(Error);
  });
});

describe('blink events', () => {
  it('keeps the last 100, oldest dropped', () => {
    const { blinks } = controller();
    for (let i = 0; i < 150; i++) {
      blinks.update(1);
      blinks.blink(i % 2 ? 'left' : 'right', 'button');
    }
    expect(blinks.events).toHaveLength(KEPT_EVENTS);
    expect(blinks.events[0]!.time).toBe(51);
    expect(blinks.events.at(-1)).toEqual({ side: 'left', reason: 'button', time: 150 });
  });

  it('tells of every change of blink state or frames, and redraws only when a frame changes', () => {
    const { blinks, log } = controller();
    blinks.blink();
    expect(log).toEqual({ draws: 0, changes: 1 });
    blinks.update(0.01); // still frame 0
    expect(log).toEqual({ draws: 0, changes: 1 });
    blinks.update(0.03); // frame 1
    expect(log).toEqual({ draws: 1, changes: 2 });
  });
});
