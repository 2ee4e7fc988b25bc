import type { Quaternion } from 'three';
import { FollowModes, type FollowMode, type SceneBridge } from '../bridge/sceneBridge';
import type { HeadLook, SceneContext } from '../scene/sceneExtensions';
import { CameraCommands } from './cameraCommands';
import type { CameraState } from './cameraStatus';
import type { CameraTracker } from './cameraTracker';
import { FollowControls } from './followControls';
import { headScreenPoint } from './headScreenPoint';
import { HeadLookSmoother } from './headLookSmoother';
import { measuredHeadTurn } from './headTurnReadout';
import { LookPointer } from './lookPointer';
import type { LookTarget } from './lookTarget';

/** What the head look needs of the running scene. */
export type AttentionScene = Pick<SceneContext, 'desktop' | 'bridge' | 'canvas' | 'camera' | 'character' | 'headBeforeLook'>;

/** The page's window as far as the head look listens to it and measures it. */
export interface AttentionWindow {
  innerWidth: number;
  innerHeight: number;
  addEventListener(type: string, listener: (event: Event) => void): void;
}

export interface AttentionOptions {
  scene: AttentionScene;
  tracker: CameraTracker;
  window: AttentionWindow;
  /** The page, for the lab's follow controls and for the pointer leaving it. */
  document: Pick<Document, 'getElementById' | 'addEventListener'>;
  /** Page clock, milliseconds: the same clock as the frames' time stamps. */
  clock?: () => number;
  log?: (message: string, error: unknown) => void;
}

export function isFollowMode(mode: unknown): mode is FollowMode {
  return FollowModes.includes(mode as FollowMode);
}

/**
 * The head look: chooses what the head follows (nothing, the mouse pointer or motion in the camera image),
 * computes the target every frame and moves the head towards it through the smoother. It owns the follow mode,
 * listens to the pointer (browser) or the bridge (desktop), applies the bridge's camera commands in order, and
 * reports every camera state change to the lab's controls and to the bridge.
 */
export class Attention implements HeadLook {
  readonly smoother = new HeadLookSmoother();
  readonly tracker: CameraTracker;
  readonly commands = new CameraCommands();
  readonly pointer: LookPointer;
  followMode: FollowMode = 'off';
  private readonly scene: AttentionScene;
  private readonly window: AttentionWindow;
  private readonly controls: FollowControls;
  private readonly clock: () => number;
  private readonly log: (message: string, error: unknown) => void;

  constructor(options: AttentionOptions) {
    this.scene = options.scene;
    this.tracker = options.tracker;
    this.window = options.window;
    this.clock = options.clock ?? (() => performance.now());
    this.log = options.log ?? ((message, error) => console.error(message, error));
    this.pointer = new LookPointer(this.scene.desktop);
    this.controls = new FollowControls(options.document as Document);
    this.listen(options.document);
  }

  get yaw(): number {
    return this.smoother.yaw;
  }

  get pitch(): number {
    return this.smoother.pitch;
  }

  /** True while the head moves towards a target it has not reached. */
  get turning(): boolean {
    return !this.smoother.settled;
  }

  /**
   * Switches what the head follows; the camera is asked for exactly in "camera" mode. Returns the pending camera
   * switch, which callers need not wait for (it never fails); an unknown mode changes nothing.
   */
  setFollowMode(mode: unknown): Promise<CameraState> | undefined {
    if (!isFollowMode(mode)) return undefined;
    this.followMode = mode;
    this.pointer.followModeChanged(mode, this.clock());
    const pending = this.tracker.setEnabled(mode === 'camera').catch((error) => {
      this.log('[camera]', error);
      return this.tracker.state;
    });
    this.controls.refresh(this.followMode, this.tracker.state);
    return pending;
  }

  /** One frame, before the pose: `delta` the clamped frame time, `now` the frame's time stamp (ms), `action` the current action. */
  update(delta: number, now: number, action: string): void {
    let target: LookTarget | null = null;
    let mirror = false;
    // A walking character looks where it goes; the camera is not even sampled.
    if (action !== 'walk') {
      if (this.followMode === 'camera') {
        target = this.tracker.update(now / 1000);
        mirror = this.tracker.mirror;
      } else if (this.followMode === 'mouse') {
        target = this.pointerLookTarget(now);
      }
    }
    this.smoother.setTarget(target, mirror);
    this.smoother.update(delta);
  }

  /** The target of the current look pointer at `now` (ms), or none. */
  pointerLookTarget(now: number): LookTarget | null {
    const head = this.scene.character?.headBone;
    if (!head || !this.pointer.pointer) return null;
    const point = headScreenPoint(head, this.scene.camera, this.scene.canvas);
    return this.pointer.target(now, point, { width: this.window.innerWidth, height: this.window.innerHeight });
  }

  snapshot() {
    return { mode: this.followMode, ...this.smoother.snapshot() };
  }

  /** `window.petCameraDebug.state()`: camera, mode, smoother and the head bone's rotations. */
  debugState() {
    const character = this.scene.character;
    const head = character?.headBone;
    const before: Quaternion | null = head ? this.scene.headBeforeLook() : null;
    const tracks = this.tracker.tracks;
    return {
      ...this.tracker.snapshot(),
      mode: this.followMode,
      ...this.smoother.snapshot(),
      headBefore: before ? before.toArray() : null,
      headAfter: head ? head.quaternion.toArray() : null,
      headTurn: head && before && character ? measuredHeadTurn(character.model, head, before) : null,
      trackLabels: tracks.map((track) => track.label),
      liveTracks: tracks.filter((track) => track.readyState === 'live').length,
    };
  }

  /** `window.petCameraDebug`: read-outs, and hooks that act only when called. */
  debugHandle() {
    return {
      setEnabled: (on: unknown) => this.setFollowMode(on ? 'camera' : 'off'),
      setMode: (mode: unknown) => this.setFollowMode(mode),
      state: () => this.debugState(),
      frame: (pixels: ArrayLike<number>) => this.tracker.feed(pixels, this.clock() / 1000),
      releaseFrames: () => this.tracker.releaseFrames(),
    };
  }

  /** Every camera state change: the error fall-back, the lab's controls, and the bridge (desktop). */
  cameraStateChanged(state: CameraState): void {
    try {
      // The tracker has stopped itself already: no switch, only the mode.
      if (state.reason === 'error' && this.followMode === 'camera') this.followMode = 'off';
      this.controls.refresh(this.followMode, state);
      this.controls.showCamera(state);
      this.scene.bridge?.setCameraState({ ...state, mode: this.followMode, commandId: this.commands.commandId });
    } catch (error) {
      this.log('[camera]', error);
    }
  }

  private listen(document: Pick<Document, 'addEventListener'>): void {
    const bridge: SceneBridge | null = this.scene.bridge;
    this.controls.wire({
      setFollowMode: (mode) => void this.setFollowMode(mode),
      setMirror: (on) => this.tracker.setMirror(on),
    });
    this.window.addEventListener('pagehide', () => this.tracker.stop());
    if (bridge) {
      bridge.onLookPointer((record) => {
        if (this.followMode === 'mouse') this.pointer.desktopPointerMoved(record, this.clock());
      });
      bridge.onCamera((command) => this.applyCameraCommand(command));
      return;
    }
    this.window.addEventListener('pointermove', (event) => {
      const { clientX, clientY } = event as PointerEvent;
      this.pointer.pagePointerMoved({ x: clientX, y: clientY }, this.followMode === 'mouse', this.clock());
    });
    this.window.addEventListener('blur', () => this.pointer.pagePointerLost());
    document.addEventListener('mouseout', (event) => {
      if (!(event as MouseEvent).relatedTarget) this.pointer.pagePointerLost();
    });
  }

  private applyCameraCommand(command: unknown): void {
    const plan = this.commands.accept(command);
    if (!plan) return;
    if ('followMode' in plan) void this.setFollowMode(plan.followMode);
    if (plan.mirror !== undefined) this.tracker.setMirror(plan.mirror);
  }
}
