import { cameraErrorText } from '../../shared/cameraError';
import type { Host } from '../../shared/host';
import { APP_VERSION } from '../../shared/version';
import { DesktopController } from '../desktop/desktopController';
import { pageScale, type DesktopSnapshot, type WindowSurface } from '../desktop/desktopRecords';
import { BridgeEvents } from './bridgeEvents';
import type { DesktopPorts } from './desktopPorts';
import { DesktopDrag } from './desktopDrag';
import { HostDrawnShapeLink } from './drawnShapeLink';
import { fittingWidth } from './fittingSize';
import { MotionAccumulator } from './motionAccumulator';
import { readPetCommand, REFUSED, type PetCommand } from './petCommand';
import type { DurableSettings } from './durableSettings';
import type { PetSettings, WindowPosition } from './petSettings';
import type { PetStatus } from './petStatus';
import { PlacementQueue } from './placementQueue';
import { SizeChanges } from './sizeChanges';
import { pollPeriod } from './pollCadence';
import { startPollLoop, type PollLoop } from './pollLoop';
import { readDesktopWatch, type DesktopWatch } from './desktopWatch';
import { WindowListWatch } from './windowListWatch';
import { tickSteps } from './tickSteps';
import {
  viewportFromSnapshot,
  type CameraStatus,
  type FollowMode,
  type LookPointer,
  type SceneBridge,
  type SceneEventMap,
} from './sceneBridge';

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
  /** The size the window was given at boot: the chosen one, or a smaller one that fits the work area. */
  drawnWidth: number;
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
  private readonly sizeChanges = new SizeChanges((width) => this.changeSize(width));
  private readonly windowMotion = new MotionAccumulator();
  private readonly drag: DesktopDrag;
  private readonly windowList: WindowListWatch;
  private readonly drawnShape: HostDrawnShapeLink;
  private latest: DesktopSnapshot;
  private lastPoll: number;
  private isReady = false;
  private paused = false;
  private sceneMode = 'breath';
  private cameraCounter = 0;
  private followMode: FollowMode = 'off';
  private cameraMirror: boolean;
  private topmost: boolean;
  /** The size chosen: what the menu shows and the settings keep. */
  private width: number;
  /** The size the window is drawn at: the chosen one unless that is taller than the work area. */
  private drawnWidth: number;
  private walkWanted = false;
  private lastDisplaysText = '';
  private lastViewportKey = '';
  private resizing = false;
  /** What the host reports of the desktop by itself ("desktop-watch"); nothing until it says so. */
  private watch: DesktopWatch = { pointer: false, windows: false, fullScreen: false };
  /** A full-screen window hides the pet: the controller holds still until it is back. */
  private covered = false;
  private lastActivity = Number.NEGATIVE_INFINITY;
  private poll: PollLoop | null = null;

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
    this.drawnWidth = options.drawnWidth;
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
    this.drag = new DesktopDrag({
      controller: this.controller,
      events: this.events,
      setDragging: (active) => this.fireAndForget('set_dragging', { active }),
      began: () => {
        // The next snapshot takes click-through off the window and starts tracking the pointer: now.
        this.noteActivity();
        this.poll?.wake();
      },
      ended: () => {
        this.saveSettings();
        // Carried onto another display, the chosen size may fit there, or no longer fit.
        this.refit();
      },
    });
    this.windowList = new WindowListWatch({
      host,
      ports,
      ready: () => this.isReady,
      hostReports: () => this.watch.windows,
      apply: (windows) => this.applyWindows(windows),
    });
    this.drawnShape = new HostDrawnShapeLink(host, ports.log);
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
      this.windowList.refresh();
    });
    host.listen('windows-changed', (payload) => {
      this.noteActivity();
      // The host sends the new list along; without it the page asks for the list itself.
      if (Array.isArray(payload)) this.windowList.take(payload as WindowSurface[]);
      else this.windowList.refresh();
    });
    host.listen('full-screen', (payload) => {
      this.covered = payload === true;
      this.noteActivity();
      this.poll?.wake();
    });
    this.windowList.start();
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
    return this.drag.active;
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
      startDrag: (id, press) => this.drag.begin(id, press, this.latest),
      setDragAnchor: (anchor) => this.drag.setAnchor(anchor, pageScale(this.latest.scale)),
      endDrag: (id) => this.drag.finish(id),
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
      drawnShape: this.drawnShape,
      ready: () => {
        this.isReady = true;
        this.drawnShape.start();
        this.controller.start();
        this.fireAndForget('show_pet');
        this.sendStatus();
      },
      setUpFailed: () => this.fireAndForget('show_pet'),
    };
  }

  // ── poll loop ──

  private async pollDesktop(): Promise<void> {
    const { controller, ports } = this;
    const previous = this.latest;
    const dragsBefore = this.drag.begun;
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
    if (this.lastDisplaysText !== '' && displaysText !== this.lastDisplaysText) {
      controller.setDisplays(snapshot.displays);
      this.refit();
    }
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

    this.drag.follow(snapshot, now, dragsBefore);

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

  private applyWindows(windows: WindowSurface[]): void {
    this.controller.setWindows(windows);
    // A window under the character may have moved: the controller follows at the next poll, now.
    if (this.watch.windows && !this.covered) this.poll?.wake();
  }

  // ── scene reports ──

  private setCameraState(state: CameraStatus): void {
    if (state?.reason === 'error') this.followMode = 'off';
    // The user chose the camera in the menu, which has closed: the pet itself says why it cannot follow.
    const failure = cameraErrorText(state);
    if (failure) this.ports.note.show(failure, this.headTop());
    this.sendStatus();
    this.fireAndForgetEmit('camera-status', state);
  }

  /** Where the character begins from the window's top (0…1), from its silhouette's highest cells. */
  private headTop(): number {
    const rows = this.controller.region.rows;
    return this.controller.region.points.reduce((top, point) => Math.min(top, point.y), 1) - 0.5 / rows;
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
        // The newest size asked for is the one the panel is told of, whether or not a later one replaces its change.
        this.width = command.width;
        await this.sizeChanges.request(command.width);
        break;
      case 'follow':
        this.ports.note.clear();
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

  /** The size chosen is drawn, or the largest smaller one that fits the work area. */
  private async changeSize(width: number): Promise<void> {
    await this.drawAt(fittingWidth(width, this.fitDisplay()));
    this.saveSettings();
  }

  /** Gives the window the size it is drawn at: the controller keeps its left edge and foot line. */
  private async drawAt(width: number): Promise<void> {
    this.resizing = true;
    await this.host.invoke('resize_pet', { width });
    this.drawnWidth = width;
    const snapshot = await this.host.invoke<DesktopSnapshot>('desktop_snapshot');
    this.bridge.viewport = viewportFromSnapshot(snapshot);
    this.events.emit('viewport', this.bridge.viewport);
    this.controller.setViewport(snapshot.width, snapshot.height);
    this.resizing = false;
  }

  /** The display whose work area the window must fit: the one the character is on. */
  private fitDisplay() {
    const { displays, displayId } = this.latest;
    return this.controller.display ?? displays.find((display) => display.id === displayId) ?? displays[0];
  }

  /** The work area changed, or the pet was carried: draws the chosen size, or the largest that fits, if that changed. */
  private refit(): void {
    if (this.dragActive || this.resizing) return;
    const width = fittingWidth(this.width, this.fitDisplay());
    if (width === this.drawnWidth) return;
    this.drawAt(width).catch((error) => {
      this.resizing = false;
      this.ports.log('[desktop]', error);
    });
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
