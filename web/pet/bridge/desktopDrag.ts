import type { DesktopController } from '../desktop/desktopController';
import { pageScale, type DesktopSnapshot } from '../desktop/desktopRecords';
import type { BridgeEvents } from './bridgeEvents';
import { DragTracker } from './dragTracker';
import { MotionAccumulator } from './motionAccumulator';
import type { SceneEventMap } from './sceneBridge';

export interface DesktopDragOptions {
  controller: DesktopController;
  events: BridgeEvents<SceneEventMap>;
  /** Tells the host whether a drag holds the window (click-through off, the button watched). */
  setDragging: (active: boolean) => void;
  /** A drag began: the pointer must be tracked from the next snapshot on, which should come now. */
  began: () => void;
  /** A drag ended: the new place is worth saving. */
  ended: () => void;
}

/**
 * Carrying the pet on the desktop: a press from the scene starts a drag at the pointer, each snapshot moves
 * the window under the pointer, and the release (seen by the host or reported by the scene) drops it.
 */
export class DesktopDrag {
  private readonly options: DesktopDragOptions;
  private readonly tracker: DragTracker;
  private readonly motion = new MotionAccumulator();
  /**
   * Drags begun so far. A snapshot asked for before the current drag began read the button before the press
   * reached the page: it would take the press for a release.
   */
  private begunCount = 0;

  constructor(options: DesktopDragOptions) {
    this.options = options;
    const { events } = options;
    this.tracker = new DragTracker({
      onLift: (id) => events.emit('dragLift', { id }),
      onDirection: (id, direction) => events.emit('dragDirection', { id, direction }),
      onEnd: (id) => events.emit('dragEnd', { id, reason: 'release' }),
    });
  }

  get active(): boolean {
    return this.tracker.gesture !== null;
  }

  /** How many drags have begun: a poll notes it before asking for its snapshot. */
  get begun(): number {
    return this.begunCount;
  }

  setAnchor(anchor: Parameters<DragTracker['setAnchor']>[0], scale: number): void {
    this.tracker.setAnchor(anchor, scale);
  }

  begin(id: unknown, press: unknown, latest: DesktopSnapshot): void {
    if (this.active) return;
    const { controller } = this.options;
    this.begunCount += 1;
    const { x, y } = pressOnDesktop(press, latest) ?? latest;
    this.motion.reset(x, y);
    this.tracker.begin(id, { x, y }, { x: controller.x, y: controller.y });
    controller.beginDrag();
    this.options.setDragging(true);
    this.options.began();
  }

  /** Ends the drag with this id exactly once, whichever side (host release or scene) reports it first. */
  finish(id: unknown): void {
    const gesture = this.tracker.gesture;
    if (!gesture || gesture.id !== id) return;
    const lifted = gesture.lifted;
    this.tracker.clear();
    this.options.setDragging(false);
    if (lifted) this.options.controller.drop();
    else this.options.controller.cancelDrag();
    this.options.ended();
  }

  /** A snapshot asked for when `begunBefore` drags had begun: the pointer moves the pet, or releases it. */
  follow(snapshot: DesktopSnapshot, now: number, begunBefore: number): void {
    const gesture = this.tracker.gesture;
    if (!gesture || begunBefore !== this.begunCount) return;
    this.tracker.setScale(pageScale(snapshot.scale));
    this.options.events.emit('dragPointer', { id: gesture.id, ...this.motion.update(snapshot.x, snapshot.y, snapshot.scale), at: now });
    const result = this.tracker.update({ x: snapshot.x, y: snapshot.y }, snapshot.left);
    if (result && 'released' in result) this.finish(result.id);
    else if (result) this.options.controller.dragTo(result.position.x, result.position.y);
  }
}

/**
 * The press in desktop pixels, from the window's position and the point in the page. The last polled
 * cursor can be older than the press (the poll slows down at rest), and a stale start would make a small
 * move count as a lift.
 */
function pressOnDesktop(press: unknown, latest: DesktopSnapshot): { x: number; y: number } | null {
  const point = press as { x?: unknown; y?: unknown } | null;
  if (typeof point?.x !== 'number' || typeof point.y !== 'number' || !Number.isFinite(point.x) || !Number.isFinite(point.y)) return null;
  // The window where the X server has it: the controller's position can hold a fraction of a pixel the
  // window does not, and a start a fraction off makes a 6-pixel move fall short of a lift.
  const { windowX, windowY, scale } = latest;
  const s = pageScale(scale);
  return { x: windowX + point.x * s, y: windowY + point.y * s };
}
