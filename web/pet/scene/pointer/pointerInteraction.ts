import { Raycaster } from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { DesktopDragAnchor, carryToPointer } from './dragAnchor';
import { GestureController } from './gesture';
import { gripScreenPoint, gripWorldPosition } from './gripPoint';
import { HoverTracker, type ClientPoint } from './hoverTracker';
import { pickWithRay, preparePicking, setPointerRay, type EyeTarget, type PickResult } from './picking';
import { DEFAULT_MODEL_WIDTH, returnTarget, walkBounds } from '../actions/previewWalker';
import type { EyeProjection, PointerInteraction, SceneContext } from '../sceneExtensions';
import { silhouetteCovers } from '../silhouette/silhouetteCells';

/** Surface offset of the eye decal when the projector does not say. */
const DEFAULT_SURFACE_OFFSET = 0.0015;

/** The eye decal as a pick target, when the eye projector offers one. */
function eyeTarget(eyes: EyeProjection | null): EyeTarget | null {
  if (!eyes?.decal || !eyes.sideAt) return null;
  const sideAt = eyes.sideAt.bind(eyes);
  return { decal: eyes.decal, surfaceOffset: eyes.config?.surfaceOffset ?? DEFAULT_SURFACE_OFFSET, sideAt };
}

export interface PointerInteractionOptions {
  /** Orbit controls of the preview; presses on the character keep them still. */
  controls?: OrbitControls | null;
  /** The page's window (listeners for release and unload in desktop mode). */
  window?: Window;
}

/**
 * Picking up and carrying the character with the mouse: press, lift, turn, release and click on the canvas,
 * with hover reports and the context menu in desktop mode, and the grip point kept under the pointer.
 */
export class CanvasPointerInteraction implements PointerInteraction {
  readonly gestures: GestureController;
  private readonly context: SceneContext;
  private readonly raycaster = new Raycaster();
  private readonly anchor = new DesktopDragAnchor();
  private readonly hover = new HoverTracker();

  constructor(context: SceneContext, options: PointerInteractionOptions = {}) {
    this.context = context;
    const { desktop, bridge, canvas, director, lift, drag } = context;
    const controls = options.controls ?? null;
    const win = options.window ?? canvas.ownerDocument.defaultView ?? window;
    this.gestures = new GestureController({
      desktop,
      drag,
      director,
      lift,
      bridge: bridge
        ? { startDrag: (id, press) => bridge.startDrag(id, press), endDrag: (id) => bridge.endDrag(id), hover: (over) => bridge.hover(over) }
        : null,
      pick: (point) => this.pickCharacter(point),
      blink: () => {
        const eyes = context.eyes;
        return eyes?.blink ? (side, reason) => eyes.blink!(side, reason) : null;
      },
      pixelScale: () => context.pixelScale(),
      clock: () => performance.now(),
      returnTarget: () => this.previewReturnTarget(),
      onLift: () => this.anchor.forget(),
      view: {
        setOrbitEnabled: (enabled) => {
          if (controls) controls.enabled = enabled;
        },
        setCursor: (cursor) => {
          canvas.style.cursor = cursor;
        },
        capturePointer: (id) => {
          try {
            canvas.setPointerCapture(id);
          } catch {
            // A pointer that is already gone cannot be captured; the gesture still ends on its release.
          }
        },
        releasePointer: (id) => {
          if (canvas.hasPointerCapture(id)) canvas.releasePointerCapture(id);
        },
        resume: () => context.resumeAnimation(),
      },
    });

    // Capture phase: ahead of the orbit controls' own listener, which a press on the character turns off.
    canvas.addEventListener(
      'pointerdown',
      (event) => {
        if (this.gestures.press(event) && desktop) this.hover.set(event);
      },
      true,
    );
    canvas.addEventListener('pointermove', (event) => {
      if (desktop) this.hover.set(event);
      this.gestures.move(event);
    });
    const end = (event: PointerEvent) => this.gestures.endGesture(event);
    if (desktop) {
      canvas.addEventListener('mousemove', (event) => this.hover.set(event));
      canvas.addEventListener('pointerleave', () => {
        this.hover.clear();
        if (!drag.gestureActive) bridge?.hover(false);
      });
      win.addEventListener('pointerup', end, true);
      canvas.addEventListener('contextmenu', (event) => {
        event.preventDefault();
        if (context.character && director.loaded && this.pickCharacter(event)) bridge?.showMenu();
      });
      win.addEventListener('beforeunload', () => this.gestures.abandon());
      bridge?.onDragLift((payload) => this.gestures.bridgeLift(payload));
      bridge?.onDragDirection((payload) => this.gestures.bridgeDirection(payload));
      bridge?.onDragPointer((payload) => this.gestures.bridgePointer(payload));
      bridge?.onDragEnd((payload) => this.gestures.bridgeEnd(payload));
    } else {
      canvas.addEventListener('pointerup', end);
      canvas.addEventListener('pointercancel', end);
      canvas.addEventListener('lostpointercapture', end);
    }
  }

  pickCharacter(point: ClientPoint): PickResult | null {
    const character = this.context.character;
    if (!character) return null;
    const eye = eyeTarget(this.context.eyes);
    setPointerRay(this.raycaster, this.context.camera, point, this.context.canvas.getBoundingClientRect());
    preparePicking(character.model, eye ? [...character.meshList, eye.decal] : character.meshList);
    return pickWithRay(this.raycaster, character.meshList, eye);
  }

  /** The drag anchor step, after the pose: the grip point stays under the pointer. */
  afterPose(): void {
    const { character, desktop, bridge, camera, canvas, root, director } = this.context;
    const gesture = this.gestures.gesture;
    if (!gesture?.lifted || !character?.gripBone) return;
    if (desktop) {
      const grip = gripScreenPoint(character.model, character.gripBone, camera, canvas.getBoundingClientRect());
      this.anchor.step(grip, ({ x, y }) => bridge?.setDragAnchor({ id: gesture.gestureId, x, y }));
      return;
    }
    setPointerRay(this.raycaster, camera, { clientX: gesture.pointerX, clientY: gesture.pointerY }, canvas.getBoundingClientRect());
    if (carryToPointer(root, gripWorldPosition(character.model, character.gripBone), this.raycaster, camera)) {
      director.body.lift = root.position.y;
    }
  }

  hoverCheck(now: number): void {
    const { character, bridge, drag, canvas } = this.context;
    if (!character || !bridge) return;
    const point = this.hover.due(now, drag.gestureActive);
    if (!point) return;
    // Outside the silhouette the host lets the mouse through, and the page hears no leave: the last pointer
    // position stays, and a ray test every 50 ms there would only keep answering no.
    const bits = this.context.silhouette();
    const rect = canvas.getBoundingClientRect();
    if (bits && !silhouetteCovers(bits, (point.clientX - rect.left) / rect.width, (point.clientY - rect.top) / rect.height)) {
      bridge.hover(false);
      return;
    }
    bridge.hover(this.pickCharacter(point) !== null);
  }

  forgetAnchor(): void {
    this.anchor.forget();
  }

  /** Preview: the x to walk back to when the character is let go outside the walking area, else null. */
  private previewReturnTarget(): number | null {
    const { camera, root, character } = this.context;
    const half = (camera.right - camera.left) / 2;
    const width = character?.info.size[0] ?? DEFAULT_MODEL_WIDTH;
    const extent = walkBounds(half, camera.zoom, width);
    const x = root.position.x;
    return x < -extent || x > extent ? returnTarget(x, half, camera.zoom, width) : null;
  }
}

export function createPointerInteraction(context: SceneContext): PointerInteraction {
  return new CanvasPointerInteraction(context, { controls: context.controls });
}
