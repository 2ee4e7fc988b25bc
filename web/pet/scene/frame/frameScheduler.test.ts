import { describe, expect, it } from 'vitest';
import { FramePacer } from './framePacing';
import { FrameScheduler, type FrameTimers } from './frameScheduler';

/** Timers and animation frames on a clock the test moves; animation frames come every 16 ms. */
function fakeTimers() {
  let now = 0;
  let nextId = 1;
  const timeouts = new Map<number, { at: number; callback: () => void }>();
  let frames: Array<(now: number) => void> = [];
  const timers: FrameTimers = {
    requestAnimationFrame: (callback) => {
      frames.push(callback);
      return nextId++;
    },
    setTimeout: (callback, ms) => {
      timeouts.set(nextId, { at: now + ms, callback });
      return nextId++;
    },
    clearTimeout: (id) => void timeouts.delete(id),
  };
  /**
   * Runs time forward in 1 ms steps: the animation frames at every multiple of 16 ms (those asked for before
   * that moment), then the timers due.
   */
  const advance = (ms: number) => {
    for (const end = now + ms; now < end; ) {
      now += 1;
      if (now % 16 === 0) {
        const due = frames;
        frames = [];
        for (const callback of due) callback(now);
      }
      for (const [id, t] of [...timeouts]) {
        if (t.at <= now) {
          timeouts.delete(id);
          t.callback();
        }
      }
    }
  };
  return { timers, advance, wakeUps: () => timeouts.size, get now() { return now; } };
}

describe('FrameScheduler', () => {
  it('runs every animation frame while the picture moves', () => {
    const fake = fakeTimers();
    const frames: number[] = [];
    const scheduler: FrameScheduler = new FrameScheduler(fake.timers, (now) => {
      frames.push(now);
      scheduler.next(null);
    });
    scheduler.next(null);
    fake.advance(1000);
    expect(frames).toHaveLength(62);
  });

  it('at rest runs only the frames a pacer draws, about ten a second', () => {
    const fake = fakeTimers();
    const pacer = new FramePacer();
    let run = 0;
    let drawn = 0;
    const scheduler: FrameScheduler = new FrameScheduler(fake.timers, (now) => {
      run += 1;
      if (pacer.isDue(now, true)) drawn += 1;
      scheduler.next(pacer.untilRestFrame(now));
    });
    scheduler.next(null);
    fake.advance(2000);
    expect(drawn).toBeGreaterThanOrEqual(19);
    expect(drawn).toBeLessThanOrEqual(21);
    expect(run).toBeLessThanOrEqual(drawn + 2);
  });

  it('wakes from a rest sleep at once, and asks for one frame however often it is woken', () => {
    const fake = fakeTimers();
    const frames: number[] = [];
    const scheduler = new FrameScheduler(fake.timers, (now) => frames.push(now));
    scheduler.next(90);
    fake.advance(20);
    expect(frames).toEqual([]);
    scheduler.wake();
    scheduler.wake();
    fake.advance(16);
    expect(frames).toEqual([32]);
    expect(fake.wakeUps()).toBe(0);
    fake.advance(200);
    expect(frames).toEqual([32]);
  });

  it('waking without a sleep changes nothing', () => {
    const fake = fakeTimers();
    const frames: number[] = [];
    const scheduler = new FrameScheduler(fake.timers, (now) => frames.push(now));
    scheduler.next(null);
    scheduler.wake();
    fake.advance(40);
    expect(frames).toEqual([16]);
  });
});
