import type { Host } from '../../shared/host';
import { APP_VERSION } from '../../shared/version';
import { DesktopController } from '../desktop/desktopController';
import { pageScale, type DesktopSnapshot, type WindowSurface } from '../desktop/desktopRecords';
import { BridgeEvents } from './bridgeEvents';
import type { DesktopPorts } from './desktopPorts';
import { DragTracker } from './dragTracker';
import { MotionAccumulator } from './motionAccumulator';
import { readPetCommand, REFUSED, type PetCommand } from './petCommand';
import type { DurableSettings } from './durableSettings';
import type { PetSettings, WindowPosition } from './petSettings';
import type { PetStatus } from './petStatus';
import { PlacementQueue } from './placementQueue';
import { pollPeriod } from './pollCadence';
import { startPollLoop, type PollLoop } from './pollLoop';
import { readDesktopWatch, type DesktopWatch } from './desktopWatch';
import { tickSteps } from './tickSteps';
import {
  viewportFromSnapshot,
  type CameraStatus,
  type FollowMode,
  type LookPointer,
  type SceneBridge,
  type SceneEventMap,
} from './sceneBridge';

export const WINDOW_LIST_PERIOD_MS = 750;
/** With the host reporting window changes, the list is read on each report and otherwise only this often. */
export const WATCHED_WINDOW_LIST_PERIOD_MS = 10_000;
export const SETTINGS_SAVE_PERIOD_MS = 5000;
/** Seconds a walk asked for by the scene may last. */
const REQUESTED_WALK_SECONDS = 30;
const PANEL = 'panel';

export interface DesktopSessionOptions {
  host: Host;
  ports: DesktopPorts;
  settings: PetSettings;
  /** Where the settings are saved. */
  settingsStore: DurableSettings;
  /** The snapshot taken after the initial placement: where the host actually put the window. */
  snapshot: DesktopSnapshot;
  /** Where the pet starts: the saved place the window was put at (finer than its whole pixels), or the window's place. */
  startAt: WindowPosition;
  lastPlaced: WindowPosition;
  /** Page clock at boot: the first poll's time step counts from here. */
  bootTime: number;
}

/**
 * The desktop side of the pet page: polls the host, feeds the controller, moves the window, tracks drags,
 * obeys the menu panel and exchanges everything with the scene through the `SceneBridge`.
 */
export class DesktopSession {
  readonly controller: DesktopController;
  readonly bridge: SceneBridge;
  private readonly host: Host;
  private readonly ports: DesktopPorts;
  private readonly settingsStore: DurableSettings;
  private readonly events = new BridgeEvents<SceneEventMap>();
  private readonly placement: PlacementQueue;
  private readonly windowMotion = new MotionAccumulator();
  private readonly dragMotion = new MotionAccumulator();
  private readonly tracker: DragTracker;
  private latest: DesktopSnapshot;
  private lastPoll: number;
  private isReady = false;
  private paused = false;
  private sceneMode = 'breath';
  private cameraCounter = 0;
  private followMode: FollowMode = 'off';
  private cameraMirror: boolean;
  private topmost: boolean;
  private width: number;
  private walkWanted = false;
  private lastDisplaysText = '';
  private lastViewportKey = '';
  private resizing = false;
  /** What the host reports of the desktop by itself ("desktop-watch"); nothing until it says so. */
  private watch: DesktopWatch = { pointer: false, windows: false, fullScreen: false };
  /** A full-screen window hides the pet: the controller holds still until it is back. */
  private covered = false;
  private lastActivity = Number.NEGATIVE_INFINITY;
  private lastWindowList = Number.NEGATIVE_INFINITY;
  /** Window lists the host sent with its change reports. */
  private windowListsReceived = 0;
  private windowListInFlight = false;
  private windowListAgain = false;
  private poll: PollLoop | null = null;
  /**
   * Drags begun so far. A snapshot asked for before the current drag began read the button before the press
   * reached the page: it would take the press for a release.
   */
  private dragsBegun = 0;

  constructor(options: DesktopSessionOptions) {
    const { host, ports, settings, snapshot } = options;
    this.host = host;
    this.ports = ports;
    this.settingsStore = options.settingsStore;
    this.latest = snapshot;
    this.lastPoll = options.bootTime;
    this.cameraMirror = settings.cameraMirror;
    this.topmost = settings.topmost;
    this.width = settings.width;
    this.placement = new PlacementQueue({
      place: (position) => host.invoke('place_pet', { x: position.x, y: position.y }),
      lastPlaced: options.lastPlaced,
      onError: (error) => ports.log('[desktop]', error),
    });
    this.controller = new DesktopController({
      width: snapshot.width,
      height: snapshot.height,
      displays: snapshot.displays,
      position: options.startAt,
      gravityEnabled: settings.gravityEnabled,
      random: ports.random,
      onMove: (x, y) => this.placement.request(x, y),
      onState: (state) => this.events.emit('locomotion', state),
    });
    this.controller.unitScale = snapshot.scale;
    this.tracker = new DragTracker({
      onLift: (id) => this.events.emit('dragLift', { id }),
      onDirection: (id, direction) => this.events.emit('dragDirection', { id, direction }),
      onEnd: (id) => this.events.emit('dragEnd', { id, reason: 'release' }),
    });
    this.bridge = this.buildBridge(viewportFromSnapshot(snapshot));
  }

  /** Listens to the host, starts the timers and runs the first poll at once. */
  start(): void {
    const { host, ports } = this;
    host.listen('panel-open', (payload) => {
      this.controller.setBlocked(Boolean(payload));
      this.sendStatus();
    });
    host.listen('pet-command', (payload) => void this.handleCommand(payload));
    host.listen('desktop-watch', (payload) => {
      this.watch = readDesktopWatch(payload);
      this.refreshWindows();
    });
    host.listen('windows-changed', (payload) => {
      this.noteActivity();
      // The host sends the new list along; without it the page asks for the list itself.
      if (Array.isArray(payload)) this.takeWindows(payload as WindowSurface[]);
      else this.refreshWindows();
    });
    host.listen('full-screen', (payload) => {
      this.covered = payload === true;
      this.noteActivity();
      this.poll?.wake();
    });
    ports.timers.setInterval(() => {
      if (!this.watch.windows || ports.clock() - this.lastWindowList >= WATCHED_WINDOW_LIST_PERIOD_MS) this.refreshWindows();
    }, WINDOW_LIST_PERIOD_MS);
    ports.timers.setInterval(() => {
      if (this.isReady && !this.dragActive) this.saveSettings();
    }, SETTINGS_SAVE_PERIOD_MS);
    this.poll = startPollLoop({
      cycle: () => this.pollDesktop(),
      clock: ports.clock,
      timers: ports.timers,
      onError: (error) => ports.log('[desktop poll]', error),
      period: () => this.pollPeriod(),
    });
  }

  private pollPeriod(): number {
    const mode = this.controller.mode;
    return pollPeriod({
      watched: this.watch.pointer && this.watch.windows,
      busy: !this.isReady || this.resizing || this.dragActive || (this.controllerSteps && (this.walkWanted || (mode !== 'idle' && mode !== 'drag'))),
      covered: this.covered,
      followingMouse: this.followMode === 'mouse',
      paused: this.paused,
      sinceActivity: this.ports.clock() - this.lastActivity,
    });
  }

  /** A paused scene holds the character still (a walk stops where it is), except that a fall must still come to rest. */
  private get controllerSteps(): boolean {
    const mode = this.controller.mode;
    return !this.paused || mode === 'fall' || mode === 'land';
  }

  /** Something happened that may move the pet soon: poll at full rate for a while. */
  private noteActivity(): void {
    this.lastActivity = this.ports.clock();
  }

  private get dragActive(): boolean {
    return this.tracker.gesture !== null;
  }

  private buildBridge(viewport: SceneBridge['viewport']): SceneBridge {
    const on =
      <Name extends keyof SceneEventMap>(name: Name) =>
      (callback: (payload: SceneEventMap[Name]) => void) =>
        this.events.subscribe(name, callback);
    return {
      role: 'pet',
      viewport,
      onLookPointer: on('lookPointer'),
      onCamera: on('camera'),
      onMotion: on('motion'),
      onDragPointer: on('dragPointer'),
      onDragLift: on('dragLift'),
      onDragDirection: on('dragDirection'),
      onDragEnd: on('dragEnd'),
      onAction: on('action'),
      onLocomotion: on('locomotion'),
      onViewport: on('viewport'),
      onPause: on('pause'),
      hover: () => undefined,
      startDrag: (id, press) => this.startDrag(id, press),
      setDragAnchor: (anchor) => this.tracker.setAnchor(anchor, pageScale(this.latest.scale)),
      endDrag: (id) => this.finishDrag(id),
      setCameraState: (state) => this.setCameraState(state),
      setCharacterProjection: (mask) => {
        this.controller.region.setProjection(mask);
        this.fireAndForget('set_projection', { p: mask });
      },
      setAnimationState: (state) => this.setAnimationState(state),
      showMenu: () => {
        this.fireAndForget('show_panel', { page: 'menu' });
        this.sendStatus();
      },
      ready: () => {
        this.isReady = true;
        this.controller.start();
        this.fireAndForget('show_pet');
        this.sendStatus();
      },
    };
  }

  // ── poll loop ──

  private async pollDesktop(): Promise<void> {
    const { controller, ports } = this;
    const previous = this.latest;
    const dragsBefore = this.dragsBegun;
    const snapshot = await this.host.invoke<DesktopSnapshot>('desktop_snapshot');
    this.latest = snapshot;
    controller.unitScale = snapshot.scale;
    this.placement.windowSeenAt(snapshot.windowX, snapshot.windowY);
    const now = ports.clock();
    const steps = tickSteps((now - this.lastPoll) / 1000);
    this.lastPoll = now;
    const placed = { x: controller.x, y: controller.y };
    const s = pageScale(snapshot.scale);

    if (!this.resizing && Math.abs(controller.width - snapshot.width) + Math.abs(controller.height - snapshot.height) > 0.5) {
      if (this.dragActive) {
        controller.width = snapshot.width;
        controller.height = snapshot.height;
      } else {
        controller.setViewport(snapshot.width, snapshot.height);
      }
    }

    const displaysText = JSON.stringify(snapshot.displays);
    if (this.lastDisplaysText !== '' && displaysText !== this.lastDisplaysText) controller.setDisplays(snapshot.displays);
    this.lastDisplaysText = displaysText;

    const viewportKey = JSON.stringify([snapshot.displayId, snapshot.scale, snapshot.width, snapshot.height]);
    if (viewportKey !== this.lastViewportKey) {
      this.lastViewportKey = viewportKey;
      this.bridge.viewport = viewportFromSnapshot(snapshot);
      this.events.emit('viewport', this.bridge.viewport);
      this.lastDisplaysText = '';
    }

    this.events.emit('motion', { ...this.windowMotion.update(controller.x, controller.y, snapshot.scale), at: now });
    // The head look drops a pointer older than 1,000 ms. In mouse mode every poll sends one, and polls come
    // at least every `PollPeriods.lookingStill` (100 ms) while the pointer is still: it never goes stale.
    if (this.followMode === 'mouse') {
      this.events.emit('lookPointer', this.lookPointer(snapshot, s));
      if (snapshot.x !== previous.x || snapshot.y !== previous.y) this.noteActivity();
    }

    const gesture = this.tracker.gesture;
    if (gesture && dragsBefore === this.dragsBegun) {
      this.tracker.setScale(s);
      this.events.emit('dragPointer', { id: gesture.id, ...this.dragMotion.update(snapshot.x, snapshot.y, snapshot.scale), at: now });
      const result = this.tracker.update({ x: snapshot.x, y: snapshot.y }, snapshot.left);
      if (result && 'released' in result) this.finishDrag(result.id);
      else if (result) controller.dragTo(result.position.x, result.position.y);
    }

    // Hidden behind a full-screen window the character holds still, so it comes back where it was.
    if (this.isReady && !this.resizing && !this.covered) {
      for (const dt of steps) {
        if (this.controllerSteps) controller.tick(dt);
        if (this.walkWanted) this.tryWantedWalk();
      }
    }
    if (controller.x !== placed.x || controller.y !== placed.y) this.noteActivity();
  }

  private lookPointer(snapshot: DesktopSnapshot, s: number): LookPointer {
    const display = snapshot.displays.find((d) => d.id === snapshot.displayId) ?? snapshot.displays[0];
    return {
      x: (snapshot.x - snapshot.windowX) / s,
      y: (snapshot.y - snapshot.windowY) / s,
      windowX: 0,
      windowY: 0,
      display: display ? { width: display.bounds.width / s, height: display.bounds.height / s } : { width: 0, height: 0 },
    };
  }

  /** A window list as the host sent it with a change report: newer than any list asked for before it. */
  private takeWindows(windows: WindowSurface[]): void {
    if (!this.isReady) return;
    this.windowListsReceived += 1;
    this.lastWindowList = this.ports.clock();
    this.applyWindows(windows);
  }

  private applyWindows(windows: WindowSurface[]): void {
    this.controller.setWindows(windows);
    // A window under the character may have moved: the controller follows at the next poll, now.
    if (this.watch.windows && !this.covered) this.poll?.wake();
  }

  /** Reads the window list, one request at a time: a refresh asked for meanwhile runs when it is answered. */
  private refreshWindows(): void {
    if (!this.isReady) return;
    if (this.windowListInFlight) {
      this.windowListAgain = true;
      return;
    }
    this.windowListInFlight = true;
    this.lastWindowList = this.ports.clock();
    const received = this.windowListsReceived;
    this.host
      .invoke<WindowSurface[]>('window_surfaces')
      .then((windows) => {
        // A list the host sent meanwhile is newer than this answer.
        if (Array.isArray(windows) && received === this.windowListsReceived) this.applyWindows(windows);
      })
      .catch((error) => this.ports.log('[desktop]', error))
      .finally(() => {
        this.windowListInFlight = false;
        if (this.windowListAgain) {
          this.windowListAgain = false;
          this.refreshWindows();
        }
      });
  }

  // ── drag ──

  private startDrag(id: unknown, press?: unknown): void {
    if (this.dragActive) return;
    this.dragsBegun += 1;
    const { x, y } = this.pressOnDesktop(press) ?? this.latest;
    this.dragMotion.reset(x, y);
    this.tracker.begin(id, { x, y }, { x: this.controller.x, y: this.controller.y });
    this.controller.beginDrag();
    this.fireAndForget('set_dragging', { active: true });
    // The next snapshot takes click-through off the window and starts tracking the pointer: now.
    this.noteActivity();
    this.poll?.wake();
  }

  /**
   * The press in desktop pixels, from the window's position and the point in the page. The last polled
   * cursor can be older than the press (the poll slows down at rest), and a stale start would make a small
   * move count as a lift.
   */
  private pressOnDesktop(press: unknown): { x: number; y: number } | null {
    const point = press as { x?: unknown; y?: unknown } | null;
    if (typeof point?.x !== 'number' || typeof point.y !== 'number' || !Number.isFinite(point.x) || !Number.isFinite(point.y)) return null;
    // The window where the X server has it: the controller's position can hold a fraction of a pixel the
    // window does not, and a start a fraction off makes a 6-pixel move fall short of a lift.
    const { windowX, windowY, scale } = this.latest;
    const s = pageScale(scale);
    return { x: windowX + point.x * s, y: windowY + point.y * s };
  }

  /** Ends the drag with this id exactly once, whichever side (host release or scene) reports it first. */
  private finishDrag(id: unknown): void {
    const gesture = this.tracker.gesture;
    if (!gesture || gesture.id !== id) return;
    const lifted = gesture.lifted;
    this.tracker.clear();
    this.fireAndForget('set_dragging', { active: false });
    if (lifted) this.controller.drop();
    else this.controller.cancelDrag();
    this.saveSettings();
  }

  // ── scene reports ──

  private setCameraState(state: CameraStatus): void {
    if (state?.reason === 'error') this.followMode = 'off';
    this.sendStatus();
    this.fireAndForgetEmit('camera-status', state);
  }

  private setAnimationState(state: { mode: string; paused: boolean }): void {
    const mode = String(state?.mode);
    this.sceneMode = mode;
    this.paused = Boolean(state?.paused);
    this.controller.setIdleEnabled(mode === 'breath' || mode === 'walk');
    if (mode === 'walk') {
      this.walkWanted = true;
      this.tryWantedWalk();
    } else {
      this.walkWanted = false;
      if (mode === 'breath') this.controller.stopWalk();
    }
    this.sendStatus();
  }

  private tryWantedWalk(): void {
    if (this.controller.mode === 'idle' && this.controller.startWalk(undefined, REQUESTED_WALK_SECONDS)) this.walkWanted = false;
  }

  // ── panel commands ──

  private async handleCommand(payload: unknown): Promise<void> {
    const command = readPetCommand(payload);
    if (command === null) return;
    this.noteActivity();
    try {
      if (command === REFUSED) this.sendStatus();
      else await this.apply(command);
    } catch (error) {
      // Values already taken over stay; the panel gets no status for this command.
      this.resizing = false;
      this.ports.log('[desktop]', error);
    }
  }

  private async apply(command: PetCommand): Promise<void> {
    switch (command.type) {
      case 'status':
        break;
      case 'size':
        if (this.dragActive) break;
        await this.changeSize(command.width);
        break;
      case 'follow':
        this.followMode = command.mode;
        this.emitCamera();
        break;
      case 'mirror':
        this.cameraMirror = command.enabled;
        this.emitCamera();
        this.saveSettings();
        break;
      case 'topmost':
        this.topmost = command.enabled;
        await this.host.invoke('set_topmost', { enabled: command.enabled });
        this.saveSettings();
        break;
      case 'gravity':
        this.controller.setGravityEnabled(command.enabled);
        this.saveSettings();
        break;
      case 'reset':
        this.walkWanted = false;
        this.controller.resetToBottomRight();
        this.events.emit('action', 'breath');
        this.saveSettings();
        break;
      case 'action':
        this.events.emit('action', command.action);
        break;
      case 'pause':
        this.events.emit('pause', command.paused);
        break;
    }
    this.sendStatus();
  }

  private async changeSize(width: number): Promise<void> {
    this.resizing = true;
    this.width = width;
    await this.host.invoke('resize_pet', { width });
    const snapshot = await this.host.invoke<DesktopSnapshot>('desktop_snapshot');
    this.bridge.viewport = viewportFromSnapshot(snapshot);
    this.events.emit('viewport', this.bridge.viewport);
    this.controller.setViewport(snapshot.width, snapshot.height);
    this.resizing = false;
    this.saveSettings();
  }

  private emitCamera(): void {
    this.cameraCounter += 1;
    this.events.emit('camera', { id: this.cameraCounter, mode: this.followMode, mirror: this.cameraMirror });
  }

  // ── outgoing ──

  private status(): PetStatus {
    return {
      version: APP_VERSION,
      width: this.width,
      topmost: this.topmost,
      followMode: this.followMode,
      cameraMirror: this.cameraMirror,
      gravityEnabled: this.controller.gravityEnabled,
      mode: this.sceneMode,
      paused: this.paused,
    };
  }

  private sendStatus(): void {
    this.fireAndForgetEmit('pet-status', this.status());
  }

  private saveSettings(): void {
    this.settingsStore.save({
      width: this.width,
      position: { x: this.controller.x, y: this.controller.y },
      topmost: this.topmost,
      cameraMirror: this.cameraMirror,
      gravityEnabled: this.controller.gravityEnabled,
    });
  }

  private fireAndForget(command: string, args?: Record<string, unknown>): void {
    this.host.invoke(command, args).catch((error) => this.ports.log('[desktop]', error));
  }

  private fireAndForgetEmit(event: string, payload: unknown): void {
    // emitTo may also throw synchronously in odd hosts; neither may escape into the caller.
    try {
      this.host.emitTo(PANEL, event, payload).catch((error) => this.ports.log('[desktop]', error));
    } catch (error) {
      this.ports.log('[desktop]', error);
    }
  }
}
