import type { DragState } from './dragState';
import type { EyeSide, PickResult } from './picking';

/** Client pixels of travel (preview) before a press lifts the character; desktop lifts come from the bridge. */
export const LIFT_PIXELS = 6;
/** Horizontal client pixels between two drag direction decisions (preview). */
export const DIRECTION_PIXELS = 2;
/** Yaw of a lifted body against the drag direction, radians (45°). */
export const DRAG_TURN = Math.PI / 4;
/** Lift height of a character carried with its window (desktop mode). */
export const DESKTOP_DRAG_HEIGHT = 0.35;

/** A press on the character until its release; once lifted it is also the drag record. */
export interface Gesture {
  /** The pointer's id. */
  id: number;
  gestureId: number;
  clientX: number;
  clientY: number;
  /** Client x at which the last drag direction was decided. */
  directionX: number;
  picked: PickResult;
  lifted: boolean;
  /** Last pointer position, client pixels (preview). */
  pointerX: number;
  pointerY: number;
}

export interface PointerPoint {
  pointerId: number;
  clientX: number;
  clientY: number;
}

export type BlinkSide = EyeSide | 'both';
export type BlinkReason = 'eye-click' | 'head-click';

/** The parts of the action director a gesture drives. */
export interface GestureDirector {
  readonly loaded: boolean;
  automaticWalk: boolean;
  webReturnX: number | null;
  choose(action: string, internal?: boolean): void;
  renewWalkTime(): void;
}

/** The desktop bridge calls of a gesture. */
export interface GestureBridge {
  /** `press` is where the button went down, in the page's logical pixels. */
  startDrag(id: number, press: { x: number; y: number }): void;
  endDrag(id: number): void;
  hover(over: boolean): void;
}

/** What the page shows of a gesture: orbit controls, cursor, pointer capture, the pause state. */
export interface GestureView {
  setOrbitEnabled(enabled: boolean): void;
  setCursor(cursor: 'grab' | 'grabbing'): void;
  capturePointer(pointerId: number): void;
  /** Releases the capture if the canvas still holds it. */
  releasePointer(pointerId: number): void;
  /** Unpauses the animation without a report of its own. */
  resume(): void;
}

export interface GestureOptions {
  desktop: boolean;
  drag: DragState;
  director: GestureDirector;
  lift: { begin(): void; setPointer(x: number, y: number, at: number, scale: number): void };
  bridge?: GestureBridge | null;
  pick(point: { clientX: number; clientY: number }): PickResult | null;
  /** The eye projector's blink, or null while there are no eyes. */
  blink?: () => ((side: BlinkSide, reason: BlinkReason) => void) | null;
  /** Pixels to scene units. */
  pixelScale(): number;
  /** The page clock, ms. */
  clock(): number;
  /** Preview: where a character released outside the walking area walks back to, else null. */
  returnTarget?: () => number | null;
  /** A lift starts: the last drag anchor sent is forgotten. */
  onLift?: () => void;
  view?: GestureView;
}

const noView: GestureView = {
  setOrbitEnabled: () => {},
  setCursor: () => {},
  capturePointer: () => {},
  releasePointer: () => {},
  resume: () => {},
};

/**
 * One press on the character from start to end: lift after enough travel, turning with the drag direction,
 * release into a fall, or a click that blinks. In desktop mode the bridge reports lift, direction, pointer
 * motion and release (the window itself is carried); in the preview the page's own pointer events do.
 */
export class GestureController {
  gesture: Gesture | null = null;
  counter = 0;
  private readonly options: GestureOptions;
  private readonly view: GestureView;

  constructor(options: GestureOptions) {
    this.options = options;
    this.view = options.view ?? noView;
  }

  get lifted(): boolean {
    return this.gesture?.lifted === true;
  }

  /** A primary press; true when it hit the character and started a gesture. */
  press(event: PointerPoint & { button: number }): boolean {
    const { desktop, director, bridge } = this.options;
    if (event.button !== 0 || !director.loaded || this.gesture) return false;
    const picked = this.options.pick(event);
    if (!picked) return false;
    if (director.automaticWalk) director.choose('breath');
    director.renewWalkTime();
    if (!desktop) this.view.setOrbitEnabled(false);
    this.counter += 1;
    this.gesture = {
      id: event.pointerId,
      gestureId: this.counter,
      clientX: event.clientX,
      clientY: event.clientY,
      directionX: event.clientX,
      picked,
      lifted: false,
      pointerX: event.clientX,
      pointerY: event.clientY,
    };
    this.sync();
    this.view.capturePointer(event.pointerId);
    if (desktop && bridge) {
      bridge.hover(true);
      bridge.startDrag(this.counter, { x: event.clientX, y: event.clientY });
    }
    return true;
  }

  /** The page's pointer motion; in desktop mode lifting and direction come from the bridge instead. */
  move(event: PointerPoint): void {
    const gesture = this.gesture;
    if (!gesture || event.pointerId !== gesture.id) return;
    const { desktop } = this.options;
    if (!desktop && !gesture.lifted) {
      if (Math.hypot(event.clientX - gesture.clientX, event.clientY - gesture.clientY) >= LIFT_PIXELS) this.beginLift();
    }
    if (!gesture.lifted || desktop) return;
    gesture.pointerX = event.clientX;
    gesture.pointerY = event.clientY;
    this.options.lift.setPointer(event.clientX, event.clientY, this.options.clock(), this.options.pixelScale());
    const dx = event.clientX - gesture.directionX;
    if (Math.abs(dx) >= DIRECTION_PIXELS) {
      gesture.directionX = event.clientX;
      this.dragTurnTo(Math.sign(dx));
    }
  }

  beginLift(): void {
    const gesture = this.gesture;
    if (!gesture || gesture.lifted) return;
    const { director } = this.options;
    director.webReturnX = null;
    gesture.lifted = true;
    gesture.pointerX = gesture.clientX;
    gesture.pointerY = gesture.clientY;
    this.options.onLift?.();
    this.options.lift.begin();
    this.sync();
    director.choose('lift');
    this.view.resume();
    this.view.setCursor('grabbing');
  }

  /** Dragging to the right (+1) turns the body to −45°, to the left to +45°. */
  dragTurnTo(direction: number): void {
    if (!this.lifted || (direction !== 1 && direction !== -1)) return;
    this.options.drag.dragTurnTarget = -direction * DRAG_TURN;
  }

  endGesture(event: { pointerId: number; type: string }): void {
    const gesture = this.gesture;
    if (!gesture || event.pointerId !== gesture.id) return;
    const { desktop, director, bridge, drag } = this.options;
    this.gesture = null;
    this.sync();
    if (gesture.lifted) {
      drag.dragTurnTarget = 0;
      // The fall pose comes first: in desktop mode the controller answers the drop within `endDrag` (falling,
      // landing at once, or, with gravity off, standing where it was let go) and that answer takes over.
      director.choose('fall', true);
    }
    if (desktop) bridge?.endDrag(gesture.gestureId);
    if (gesture.lifted) {
      if (!desktop) {
        const target = this.options.returnTarget?.() ?? null;
        if (target !== null) director.webReturnX = target;
      }
    } else if (event.type === 'pointerup') {
      const blink = this.options.blink?.() ?? null;
      if (blink && gesture.picked.side) blink(gesture.picked.side, 'eye-click');
      else if (blink && gesture.picked.head) blink('both', 'head-click');
    }
    if (!desktop) this.view.setOrbitEnabled(true);
    this.view.setCursor('grab');
    this.view.releasePointer(gesture.id);
  }

  // ── the bridge's drag events (desktop mode); each only for the current gesture ──

  bridgeLift({ id }: { id: unknown }): void {
    if (this.isCurrent(id)) this.beginLift();
  }

  bridgeDirection({ id, direction }: { id: unknown; direction: number }): void {
    if (this.isCurrent(id)) this.dragTurnTo(direction);
  }

  /** `x`, `y`: the cursor's travel since the drag began, logical pixels; `at` in ms. */
  bridgePointer({ id, x, y, at }: { id: unknown; x: number; y: number; at: number }): void {
    if (this.isCurrent(id) && this.lifted) this.options.lift.setPointer(x, y, at, this.options.pixelScale());
  }

  bridgeEnd({ id, reason }: { id: unknown; reason: string }): void {
    if (!this.isCurrent(id)) return;
    this.endGesture({ pointerId: this.gesture!.id, type: reason === 'release' ? 'pointerup' : 'pointercancel' });
  }

  /** The page goes away mid-gesture: the desktop side must not keep a drag open. */
  abandon(): void {
    if (this.gesture && this.options.desktop) this.options.bridge?.endDrag(this.gesture.gestureId);
  }

  private isCurrent(id: unknown): boolean {
    return this.gesture !== null && id === this.gesture.gestureId;
  }

  /** The shared drag state that actions and pose read. */
  private sync(): void {
    const { drag, desktop } = this.options;
    const gesture = this.gesture;
    drag.gestureActive = gesture !== null;
    drag.gestureId = gesture ? gesture.gestureId : null;
    drag.dragging = gesture?.lifted === true;
    drag.dragHeight = drag.dragging && desktop ? DESKTOP_DRAG_HEIGHT : null;
    if (!drag.dragging) drag.dragTurnTarget = 0;
  }
}
