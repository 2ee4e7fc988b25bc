import { BodyRegion } from './bodyRegion';
import type { DisplayInfo, WindowSurface } from './desktopRecords';
import { HopelessReturn, returnCanHelp, type ReturnPlace } from './hopelessReturn';
import { isLocomotionMode, LocomotionModes } from './locomotionModes';
import type { DesktopMode, Direction, LocomotionState } from './locomotionState';
import { MotionConstants } from './motionConstants';
import { displayFloors, surfaces, type Floor } from './standingLines';
import { VisibilityConstants } from './visibilityConstants';

export interface DesktopControllerOptions {
  width?: number;
  height?: number;
  displays: DisplayInfo[];
  position?: { x: number; y: number };
  random?: () => number;
  onMove?: (x: number, y: number) => void;
  onState?: (state: LocomotionState) => void;
  region?: BodyRegion;
  gravityEnabled?: boolean;
}

/** The read-out record of `snapshot`, for the page console through `window.desktopWorld`. */
export interface DesktopControllerSnapshot {
  mode: DesktopMode;
  direction: Direction;
  x: number;
  y: number;
  feet: number;
  ground: Floor | null;
  gravityEnabled: boolean;
  nextWalkSeconds: number;
  idleEnabled: boolean;
  visibleFraction: number;
  recovering: boolean;
  returnGoal: number | null;
}

/** The soles sit this share of the window height below its top (the scene frames 5.6 units, camera 2.45 up). */
const FOOT_RATIO = 0.5 + 2.45 / 5.6;
/** Feet this close to a line count as standing on it. */
const SNAP_TOLERANCE = 2;
/** A walker keeps its centre this far inside a window floor's ends. */
const EDGE_MARGIN = 8;
/** Rising to a line above the feet: speed = gain × distance, at least `RISE_MIN_SPEED`, at most the fall cap. */
const RISE_GAIN = 8;
const RISE_MIN_SPEED = 60;
/** A return walk counts as arrived this close to its goal. */
const GOAL_TOLERANCE = 0.2;
/** Width at which the table speeds hold; speeds scale with the window width. */
const REFERENCE_WIDTH = 360;
const RESET_MARGIN = 24;
const WALK_PAUSE_MIN = 10;
const WALK_PAUSE_SPREAD = 170;
const WALK_MIN_SECONDS = 3;
const WALK_SPREAD_SECONDS = 5;

/**
 * Decides where the pet window stands on the desktop: on a display's floor or another window's top edge, falling,
 * landing, walking, walking back on screen, or following a drag. Pure logic; the page carries `onMove` to the
 * host and `onState` to the scene.
 */
export class DesktopController {
  width: number;
  height: number;
  displays: DisplayInfo[];
  windows: WindowSurface[] = [];
  x: number;
  y: number;
  display: DisplayInfo | undefined;
  readonly region: BodyRegion;
  readonly random: () => number;
  readonly onMove: (x: number, y: number) => void;
  readonly onState: (state: LocomotionState) => void;
  mode: DesktopMode = 'idle';
  direction: Direction = 0;
  ground: Floor | null = null;
  velocity = 0;
  gravityEnabled: boolean;
  idleEnabled = true;
  blocked = false;
  started = false;
  clock = 0;
  nextWalk = Infinity;
  walkUntil = 0;
  landUntil: number | undefined;
  recovering = false;
  returnGoal: number | null = null;
  floorOnly = false;
  dragRest: { ground: Floor | null } | null = null;
  /** Display scale written by the page from each snapshot; 0 or unset counts as 1. */
  unitScale = 0;
  /** The left edge of the window under the feet when last seen: a sideways move of it carries the character. */
  private groundWindowX: number | null = null;
  /** Where a return walk last found it could not put more of the body on screen. */
  readonly hopelessReturn = new HopelessReturn();

  constructor(options: DesktopControllerOptions) {
    this.width = options.width ?? 360;
    this.height = options.height ?? 440;
    this.displays = options.displays;
    this.x = options.position?.x ?? 0;
    this.y = options.position?.y ?? 0;
    this.random = options.random ?? Math.random;
    this.onMove = options.onMove ?? (() => undefined);
    this.onState = options.onState ?? (() => undefined);
    this.region = options.region ?? new BodyRegion();
    this.gravityEnabled = options.gravityEnabled ?? true;
    this.clampPosition();
  }

  get footOffset(): number {
    return this.height * FOOT_RATIO;
  }

  get footX(): number {
    return this.x + this.width / 2;
  }

  get footY(): number {
    return this.y + this.footOffset;
  }

  // ── operations called by the page ──

  start(): void {
    this.started = true;
    this.schedule();
    this.drop();
  }

  tick(dt: number): void {
    this.clock += dt;
    if (!this.started || this.mode === 'drag') return;
    // Without any display there is nothing to stand on or to be visible on: hold still until displays return.
    if (this.displays.length === 0) return;
    if (this.mode === 'fall') {
      this.fallStep(dt);
      return;
    }
    if (this.ground && !this.keepGround()) return;
    if (this.mode === 'land') {
      if (this.clock >= (this.landUntil ?? 0) && !this.startReturn()) {
        this.transition('idle');
        this.schedule();
      }
      return;
    }
    if (this.mode === 'idle' && this.visible() < VisibilityConstants.minimum) this.startReturn();
    if (this.recovering && this.mode === 'walk') {
      this.returnStep(dt);
      return;
    }
    if (this.mode === 'idle' && this.gravityEnabled && this.idleEnabled && !this.blocked && this.clock >= this.nextWalk) {
      this.startWalk();
    }
    if (!isLocomotionMode(this.mode)) return;
    if (this.clock >= this.walkUntil) {
      this.transition('idle');
      this.schedule();
      return;
    }
    this.walkStep(dt);
  }

  setGravityEnabled(enabled: boolean): void {
    if (enabled === this.gravityEnabled) return;
    this.gravityEnabled = enabled;
    this.velocity = 0;
    this.ground = null;
    if (enabled && this.started && this.mode !== 'drag') this.drop();
    if (!enabled && (this.mode === 'fall' || this.mode === 'land')) {
      this.transition('idle');
      this.schedule();
    }
    this.notify();
  }

  resetToBottomRight(): void {
    const display = this.display ?? this.displays[0];
    if (!display) return;
    const margin = RESET_MARGIN * (this.unitScale || 1);
    const { workArea } = display;
    this.returnGoal = null;
    this.recovering = false;
    this.move(workArea.x + workArea.width - this.width - margin, workArea.y + workArea.height - this.footOffset);
    if (this.gravityEnabled) {
      this.drop();
    } else {
      this.ground = null;
      this.transition('idle');
      this.schedule();
    }
  }

  stopWalk(): void {
    if (!isLocomotionMode(this.mode)) return;
    this.recovering = false;
    this.returnGoal = null;
    this.transition('idle');
    this.schedule();
  }

  setIdleEnabled(enabled: boolean): void {
    this.idleEnabled = enabled;
    if (enabled) {
      this.schedule();
    } else if (this.isOrdinaryWalk()) {
      this.transition('idle');
      this.schedule();
    }
  }

  setBlocked(blocked: boolean): void {
    if (blocked === this.blocked) return;
    this.blocked = blocked;
    if (blocked && this.isOrdinaryWalk()) this.transition('idle');
    this.schedule();
  }

  setWindows(windows: WindowSurface[]): void {
    this.windows = windows;
  }

  setDisplays(displays: DisplayInfo[]): void {
    this.displays = displays;
    this.move(this.x, this.y);
    if (this.started && this.mode !== 'drag') this.drop();
  }

  /** The window was resized: the left edge and the foot line stay where they were. */
  setViewport(width: number, height: number): void {
    const feet = this.footY;
    this.width = width;
    this.height = height;
    this.move(this.x, feet - this.footOffset);
    if (this.started && this.mode !== 'drag') this.drop();
  }

  beginDrag(): void {
    this.dragRest = { ground: this.ground };
    this.recovering = false;
    this.returnGoal = null;
    this.ground = null;
    this.velocity = 0;
    this.transition('drag');
    this.schedule();
  }

  dragTo(x: number, y: number): void {
    this.move(x, y);
  }

  /** The press ended before the character was lifted: it keeps the ground it had. */
  cancelDrag(): void {
    const rest = this.dragRest?.ground ?? null;
    this.dragRest = null;
    if (rest) {
      this.ground = rest;
      this.groundWindowX = this.windowUnder(rest)?.x ?? null;
      this.transition('idle');
      this.schedule();
    } else {
      this.drop();
    }
  }

  /** Lets go of the footing: falls (or lands at once when already within 2 pixels of a line). */
  drop(floorOnly = false): void {
    this.recovering = this.visible() < VisibilityConstants.minimum;
    this.floorOnly = floorOnly;
    this.velocity = 0;
    this.ground = null;
    if (!this.gravityEnabled) {
      this.transition('idle');
      this.schedule();
      return;
    }
    this.transition('fall');
    const line = this.underneath({ floorOnly });
    if (line && Math.abs(line.y - this.footOffset - this.y) <= SNAP_TOLERANCE) this.land(line);
  }

  startWalk(
    direction: Direction = this.random() < 0.5 ? -1 : 1,
    duration: number = WALK_MIN_SECONDS + this.random() * WALK_SPREAD_SECONDS,
    mode: string = 'walk',
  ): boolean {
    if (!isLocomotionMode(mode)) return false;
    if (!this.ground && this.gravityEnabled) return false;
    if (this.mode === 'drag' || this.mode === 'fall' || this.mode === 'land') return false;
    if (!this.idleEnabled || this.blocked) return false;
    this.walkUntil = this.clock + duration;
    this.transition(mode, direction);
    return true;
  }

  snapshot(): DesktopControllerSnapshot {
    return {
      mode: this.mode,
      direction: this.direction,
      x: this.x,
      y: this.y,
      feet: this.footY,
      ground: this.ground,
      gravityEnabled: this.gravityEnabled,
      nextWalkSeconds: this.nextWalk - this.clock,
      idleEnabled: this.idleEnabled,
      visibleFraction: this.visible(),
      recovering: this.recovering,
      returnGoal: this.returnGoal,
    };
  }

  // ── standing lines ──

  floors(): Floor[] {
    return displayFloors(this.displays);
  }

  surfaces(): Floor[] {
    return surfaces(this.windows, this.displays);
  }

  /** Display floors always; a window top only if at least 60 % of the body stays on screen standing there. */
  canStandOn(floor: Floor): boolean {
    if (floor.kind === 'floor') return true;
    return this.visible(this.x, floor.y - this.footOffset) >= VisibilityConstants.minimum;
  }

  /** The highest usable line under the feet; else the current display's floor; else the first display floor. */
  underneath({ floorOnly = false }: { floorOnly?: boolean } = {}): Floor | undefined {
    const all = this.surfaces();
    const { footX, footY } = this;
    let best: Floor | undefined;
    for (const floor of all) {
      if (floorOnly && floor.kind !== 'floor') continue;
      // Cheap geometric tests first: canStandOn evaluates the body region.
      if (footX < floor.left + EDGE_MARGIN || footX > floor.right - EDGE_MARGIN) continue;
      if (floor.y < footY - SNAP_TOLERANCE) continue;
      if (best && floor.y >= best.y) continue;
      if (!this.canStandOn(floor)) continue;
      best = floor;
    }
    if (best) return best;
    const displayFloorList = all.filter((floor) => floor.kind === 'floor');
    return displayFloorList.find((floor) => floor.display?.id === this.display?.id) ?? displayFloorList[0];
  }

  // ── internal steps ──

  private schedule(): void {
    this.nextWalk = this.clock + WALK_PAUSE_MIN + this.random() * WALK_PAUSE_SPREAD;
  }

  private notify(): void {
    this.onState({ mode: this.mode, direction: this.direction, ground: this.ground?.kind ?? null, recovering: this.recovering });
  }

  private transition(mode: DesktopMode, direction: Direction = 0): void {
    if (mode === this.mode && direction === this.direction) return;
    this.mode = mode;
    this.direction = direction;
    this.notify();
  }

  private clampPosition(): void {
    this.display = this.region.nearest(this.x, this.y, this.width, this.height, this.displays);
  }

  private move(x: number, y: number): void {
    this.x = x;
    this.y = y;
    this.clampPosition();
    this.onMove(x, y);
  }

  private visible(x = this.x, y = this.y): number {
    return this.region.fraction(x, y, this.width, this.height, this.displays);
  }

  private isOrdinaryWalk(): boolean {
    return isLocomotionMode(this.mode) && !this.recovering;
  }

  private land(floor: Floor): void {
    this.ground = floor;
    this.groundWindowX = this.windowUnder(floor)?.x ?? null;
    this.velocity = 0;
    this.move(this.x, floor.y - this.footOffset);
    this.landUntil = this.clock + MotionConstants.landingSeconds;
    this.transition('land');
  }

  private startReturn(): boolean {
    if ((!this.ground && this.gravityEnabled) || this.visible() >= VisibilityConstants.minimum || this.hopelessReturn.holds(this.place())) {
      this.recovering = false;
      return false;
    }
    this.recovering = true;
    return this.aimReturn();
  }

  /** Heads for the place that shows the most of the body; gives up where no walk can show more of it. */
  private aimReturn(): boolean {
    const goal = this.region.returnX(this.x, this.y, this.width, this.height, this.displays);
    if (!returnCanHelp(this.visible(), this.visible(goal, this.y))) {
      this.hopelessReturn.remember(this.place());
      this.recovering = false;
      this.returnGoal = null;
      this.transition('idle');
      this.schedule();
      return false;
    }
    this.returnGoal = goal;
    this.transition('walk', goal < this.x ? -1 : 1);
    return true;
  }

  private place(): ReturnPlace {
    return { displays: this.displays, width: this.width, height: this.height, x: this.x, y: this.y };
  }

  /** Falls, or rises to a line that lies above the feet (after a resize or a display change). */
  private fallStep(dt: number): void {
    const scale = this.unitScale || 1;
    const cap = MotionConstants.maxSpeed * scale;
    const line = this.underneath({ floorOnly: this.floorOnly });
    if (line && line.y < this.footY - SNAP_TOLERANCE) {
      const distance = this.footY - line.y;
      const speed = Math.min(cap, Math.max(RISE_MIN_SPEED * scale, RISE_GAIN * distance));
      this.move(this.x, this.y - Math.min(distance, speed * dt));
      if (this.footY - line.y <= SNAP_TOLERANCE) this.land(line);
      return;
    }
    this.velocity = Math.min(this.velocity + MotionConstants.gravity * scale * dt, cap);
    if (line && this.footY + this.velocity * dt >= line.y) this.land(line);
    else this.move(this.x, this.y + this.velocity * dt);
  }

  /** The other application's window a window floor belongs to, in the current list. */
  private windowUnder(floor: Floor): WindowSurface | undefined {
    if (floor.kind !== 'window') return undefined;
    return this.windows.find((window) => `window:${window.id}` === floor.id);
  }

  /** A window moved sideways carries the character standing on it by as much, feet staying on its top edge. */
  private rideSideways(ground: Floor): void {
    const window = this.windowUnder(ground);
    if (!window) return;
    if (this.groundWindowX !== null) this.x += window.x - this.groundWindowX;
    this.groundWindowX = window.x;
  }

  /** Re-reads the ground from the current lines (it may have moved up, down or sideways); drops when it is gone. */
  private keepGround(): boolean {
    const ground = this.ground!;
    this.rideSideways(ground);
    const { footX } = this;
    const entry = this.surfaces().find(
      (floor) =>
        floor.id === ground.id &&
        (floor.kind === 'floor' || (footX >= floor.left + EDGE_MARGIN && footX <= floor.right - EDGE_MARGIN)) &&
        this.canStandOn(floor),
    );
    if (!entry) {
      this.drop();
      return false;
    }
    this.ground = entry;
    this.move(this.x, entry.y - this.footOffset);
    return true;
  }

  private returnStep(dt: number): void {
    if (this.blocked) return;
    // A walk started while a fall had flagged recovery has no goal yet.
    if (this.returnGoal === null && !this.aimReturn()) return;
    const goal = this.returnGoal!;
    const distance = goal - this.x;
    const step = VisibilityConstants.returnSpeed * (this.width / REFERENCE_WIDTH) * dt;
    this.move(this.x + Math.sign(distance) * Math.min(Math.abs(distance), step), this.y);
    if (this.visible() >= VisibilityConstants.returnTarget || Math.abs(goal - this.x) < GOAL_TOLERANCE) {
      if (this.visible() < VisibilityConstants.minimum) {
        this.aimReturn();
      } else {
        this.recovering = false;
        this.returnGoal = null;
        this.transition('idle');
        this.schedule();
      }
    }
  }

  private walkStep(dt: number): void {
    const nextX = this.x + this.direction * LocomotionModes.walk.desktopSpeed * (this.width / REFERENCE_WIDTH) * dt;
    if (this.visible(nextX, this.y) < VisibilityConstants.minimum) {
      this.transition(this.mode, -this.direction as Direction);
      return;
    }
    this.move(nextX, this.y);
    const ground = this.ground;
    if (ground?.kind === 'window' && (this.footX < ground.left + EDGE_MARGIN || this.footX > ground.right - EDGE_MARGIN)) {
      this.drop(true);
    }
  }
}
