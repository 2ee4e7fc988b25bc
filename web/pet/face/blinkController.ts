import { BLINK_FRAMES, LAST_FRAME } from './closure';
import type { EyeSide } from './faceCanvas';

export type BlinkSide = EyeSide | 'both';
/** Why a blink started: "random", "eye-click", "head-click", "button" in this system. */
export type BlinkReason = string;

export interface BlinkEvent {
  side: BlinkSide;
  reason: BlinkReason;
  /** Eye clock, seconds. */
  time: number;
}

export interface ActiveBlink {
  /** Eye clock at which this side's blink began. */
  start: number;
}

export interface EyePair<T> {
  left: T;
  right: T;
}

/** Kept blink events; the oldest is dropped beyond this. */
export const KEPT_EVENTS = 100;

export interface BlinkTiming {
  animationFPS: number;
  randomBlinkMin: number;
  randomBlinkMax: number;
}

export interface BlinkControllerOptions {
  /** Read afresh on every step, so changed rates and bounds take effect from the next frame. */
  timing(): BlinkTiming;
  /** The shown frames changed: recompose the face. */
  draw(): void;
  /** Frames or blink state changed. */
  changed(): void;
  /** Uniform in [0, 1). */
  random?: () => number;
  /**
   * The page's clock in seconds. A blink asked for between two updates then starts when it was asked for, not at
   * the last update: after a long gap (a page sleeping while nothing moves) the next update would otherwise count
   * the whole gap into the blink and end it before a frame of it was drawn. Without it a blink starts at the
   * eye clock of the last update.
   */
  now?: () => number;
}

const SIDES: readonly EyeSide[] = ['left', 'right'];

function sidesOf(side: unknown): readonly EyeSide[] {
  if (side === 'both') return SIDES;
  if (side === 'left' || side === 'right') return [side];
  throw new Error('眼睛只能是 left、right 或 both');
}

/**
 * The eyes' own clock and blinks: random blinks of both eyes every few seconds, blinks and winks on request,
 * and a manual mode in which frames are set by hand and random blinks wait.
 */
export class BlinkController {
  /** Seconds of eye time, advanced only by `update`. */
  clock = 0;
  readonly active: EyePair<ActiveBlink | null> = { left: null, right: null };
  readonly frame: EyePair<number> = { left: 0, right: 0 };
  manual = false;
  readonly events: BlinkEvent[] = [];
  randomEnabled = true;
  /** Eye clock of the next random blink; infinite until first scheduled. */
  nextBlink = Number.POSITIVE_INFINITY;
  private readonly options: BlinkControllerOptions;
  private readonly random: () => number;
  /** The page clock at the last update (seconds), when the controller has one. */
  private updatedAt: number | null = null;

  constructor(options: BlinkControllerOptions) {
    this.options = options;
    this.random = options.random ?? Math.random;
  }

  /** The eye clock now: the last update's, plus the page time since it (never less, never more than one update adds). */
  private clockNow(): number {
    const { now } = this.options;
    if (!now || this.updatedAt === null) return this.clock;
    const since = now() - this.updatedAt;
    return this.clock + (Number.isFinite(since) && since > 0 ? since : 0);
  }

  /** True while a blink plays on either eye. */
  get blinking(): boolean {
    return this.active.left !== null || this.active.right !== null;
  }

  /** Seconds of eye time until the next random blink starts; infinite while none will (manual, switched off). */
  get secondsToNextBlink(): number {
    if (this.manual || !this.randomEnabled) return Number.POSITIVE_INFINITY;
    return Math.max(0, this.nextBlink - this.clock);
  }

  schedule(): void {
    const { randomBlinkMin, randomBlinkMax } = this.options.timing();
    this.nextBlink = this.clock + randomBlinkMin + this.random() * (randomBlinkMax - randomBlinkMin);
  }

  /** Starts (or restarts) a blink on one eye or both; ends manual mode. */
  blink(side: BlinkSide = 'both', reason: BlinkReason = 'click'): void {
    const sides = sidesOf(side);
    this.manual = false;
    const start = this.clockNow();
    for (const each of sides) this.active[each] = { start };
    this.events.push({ side, reason, time: start });
    if (this.events.length > KEPT_EVENTS) this.events.splice(0, this.events.length - KEPT_EVENTS);
    this.schedule();
    this.options.changed();
  }

  /** Holds a fixed frame on one eye or both (rounded, clamped to 0…12) and enters manual mode. */
  setFrame(side: BlinkSide, index: number): void {
    const sides = sidesOf(side);
    if (typeof index !== 'number' || Number.isNaN(index)) throw new Error('帧号必须是数字');
    const frame = Math.min(LAST_FRAME, Math.max(0, Math.round(index)));
    this.manual = true;
    for (const each of sides) {
      this.active[each] = null;
      this.frame[each] = frame;
    }
    this.options.draw();
    this.options.changed();
  }

  /** Leaves manual mode with both eyes open and the next random blink scheduled. */
  resume(): void {
    this.manual = false;
    this.frame.left = 0;
    this.frame.right = 0;
    this.active.left = null;
    this.active.right = null;
    this.options.draw();
    this.schedule();
    this.options.changed();
  }

  /** Advances the eye clock by `seconds` (anything but a finite, non-negative number counts as 0). */
  update(seconds: number): void {
    this.clock += Number.isFinite(seconds) && seconds > 0 ? seconds : 0;
    this.updatedAt = this.options.now?.() ?? null;
    if (!this.manual && this.randomEnabled && this.clock >= this.nextBlink) this.blink('both', 'random');
    const fps = this.options.timing().animationFPS;
    let ended = false;
    let redraw = false;
    for (const side of SIDES) {
      const active = this.active[side];
      if (!active) continue;
      // A blink asked for after this update's page time (the frame's time stamp comes first) waits at frame 0.
      let frame = Math.max(0, Math.floor((this.clock - active.start) * fps));
      if (frame >= BLINK_FRAMES) {
        frame = 0;
        this.active[side] = null;
        ended = true;
      }
      if (frame !== this.frame[side]) {
        this.frame[side] = frame;
        redraw = true;
      }
    }
    if (redraw) this.options.draw();
    if (redraw || ended) this.options.changed();
  }
}
