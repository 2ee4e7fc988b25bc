import { MathUtils, type AnimationAction, type AnimationMixer } from 'three';
import { isLocomotionMode, LocomotionModes } from '../../desktop/locomotionModes';
import { jumpPoseTime } from '../../desktop/jumpPoseTime';
import { MotionConstants } from '../../desktop/motionConstants';
import { ActionClips, isAction, isHeldPose, type ActionName } from './actionSet';

/** The action limit: anything but breathing and the held fall and land poses gives way to breath after this. */
export const ACTION_LIMIT_SECONDS = 30;
const HELD_POSE_FADE = 0.12;
const FADE = 0.3;
/** Preview: the lift height below which a fall counts as landed. */
export const LANDED_HEIGHT = 0.015;

export const WALK_HEADING = MathUtils.degToRad(LocomotionModes.walk.headingDegrees);

/** Where the lab shows the action state. */
export interface ActionView {
  showAction(action: ActionName): void;
  showPause(paused: boolean): void;
}

/** The parts of the character's placement that actions read and reset. */
export interface CharacterBody {
  /** Lift height of the root group, scene units. */
  lift: number;
  /** Horizontal place of the root group (preview), scene units. */
  x: number;
}

/** What the pointer interaction tells the actions. */
export interface GestureState {
  /** A press on the character is in progress. */
  readonly gestureActive: boolean;
  /** The character is lifted (a drag record exists). */
  readonly dragging: boolean;
}

export interface AnimationReport {
  mode: ActionName;
  paused: boolean;
}

export interface ActionDirectorOptions {
  desktop: boolean;
  body: CharacterBody;
  gesture?: GestureState;
  view?: ActionView;
  /** The bridge's `setAnimationState` (desktop mode). */
  report?: (state: AnimationReport) => void;
  random?: () => number;
}

const noGesture: GestureState = { gestureActive: false, dragging: false };
const noView: ActionView = { showAction: () => {}, showPause: () => {} };

/**
 * The character's one current action: choosing it and cross-fading its clip, pause and speed, and the time
 * keeping of every frame. The preview walker and the locomotion reaction drive it from outside.
 */
export class ActionDirector {
  readonly desktop: boolean;
  readonly body: CharacterBody;
  readonly gesture: GestureState;
  readonly random: () => number;
  private readonly view: ActionView;
  private readonly report: (state: AnimationReport) => void;

  mode: ActionName = 'breath';
  paused = false;
  speed = 1;
  time = 0;
  modeTime = 0;
  actionElapsed = 0;
  automaticWalk = false;
  walkHeadingTarget = 0;
  walkDirection: -1 | 0 | 1 = 0;
  walkRemaining = 0;
  nextWalkTime: number;
  webReturnX: number | null = null;

  mixer: AnimationMixer | null = null;
  clipActions = new Map<string, AnimationAction>();
  current: AnimationAction | null = null;

  constructor(options: ActionDirectorOptions) {
    this.desktop = options.desktop;
    this.body = options.body;
    this.gesture = options.gesture ?? noGesture;
    this.view = options.view ?? noView;
    this.report = options.report ?? (() => {});
    this.random = options.random ?? Math.random;
    this.nextWalkTime = 10 + this.random() * 170;
  }

  get loaded(): boolean {
    return this.mixer !== null;
  }

  /** The model is there: one clip action per clip, keyed by clip name. */
  attachClips(mixer: AnimationMixer, actions: Map<string, AnimationAction>): void {
    this.mixer = mixer;
    this.clipActions = actions;
  }

  /** Sets a new next time for a spontaneous preview walk. */
  renewWalkTime(): void {
    this.nextWalkTime = this.time + 10 + this.random() * 170;
  }

  choose(action: unknown, internal = false): void {
    if (!this.loaded || !isAction(action)) return;
    this.mode = action;
    this.modeTime = 0;
    this.actionElapsed = 0;
    if (!internal) {
      this.automaticWalk = false;
      this.walkHeadingTarget = 0;
      this.walkRemaining = 0;
      this.renewWalkTime();
      if (!this.desktop && isLocomotionMode(action)) {
        this.automaticWalk = true;
        if (this.walkDirection === 0) this.walkDirection = this.random() < 0.5 ? -1 : 1;
        this.walkRemaining = 6;
        this.walkHeadingTarget = this.walkDirection * WALK_HEADING;
      }
      if (this.desktop) this.report({ mode: this.mode, paused: this.paused });
    }

    const held = isHeldPose(action);
    const target = this.clipActions.get(ActionClips[action]);
    if (target && (target !== this.current || held || action === 'jump')) {
      target.stopFading();
      target.reset();
      target.setEffectiveTimeScale(1);
      target.setEffectiveWeight(1);
      target.play();
      if (this.current && this.current !== target) {
        this.current.crossFadeTo(target, held ? HELD_POSE_FADE : FADE, false);
      }
      this.current = target;
    }
    if (this.current) {
      this.current.paused = held;
      if (held) this.current.time = jumpPoseTime(action, 0);
    }
    if (action === 'land' || (action === 'fall' && this.desktop)) this.body.lift = 0;
    this.view.showAction(action);
  }

  togglePause(): void {
    this.paused = !this.paused;
    this.view.showPause(this.paused);
    if (this.desktop) this.report({ mode: this.mode, paused: this.paused });
  }

  /** Playback speed from the lab's slider (0.25 to 2). */
  setSpeed(value: number): void {
    if (!Number.isFinite(value)) return;
    this.speed = MathUtils.clamp(value, 0.25, 2);
  }

  /** Frame start: wall-clock time in the action and the action limit. */
  keepElapsed(rawDelta: number): void {
    if (!this.paused) this.actionElapsed += rawDelta;
    const exempt = this.mode === 'breath' || isHeldPose(this.mode);
    const carried = this.mode === 'lift' && this.gesture.dragging;
    if (!exempt && !carried && this.actionElapsed >= ACTION_LIMIT_SECONDS) this.choose('breath');
  }

  /** After the restore: held clip time, the mixer and the clocks. */
  advanceClips(delta: number, animDelta: number): void {
    const held = isHeldPose(this.mode);
    if (held && this.current) this.current.time = jumpPoseTime(this.mode, this.modeTime);
    this.mixer?.update(animDelta);
    this.time += animDelta;
    // The held poses follow wall-clock time, not the playback speed.
    this.modeTime += held ? (this.paused ? 0 : delta) : animDelta;
  }

  /** The scene's own transitions (jump → land, preview fall → land, land → breath), in this order. */
  runTransitions(): void {
    if (this.mode === 'jump' && this.modeTime > MotionConstants.jumpDuration) this.choose('land');
    if (!this.desktop && this.mode === 'fall' && Math.abs(this.body.lift) < LANDED_HEIGHT) {
      this.body.lift = 0;
      this.choose('land', true);
    }
    if (this.mode === 'land' && this.modeTime >= MotionConstants.landingSeconds) this.choose('breath');
  }

  /** Effective time scale of the current clip action. */
  get clipTimeScale(): number {
    return this.current ? this.current.getEffectiveTimeScale() : 0;
  }
}
