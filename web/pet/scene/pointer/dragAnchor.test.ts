import { Group, OrthographicCamera, Raycaster, Vector2, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { carryToPointer, DesktopDragAnchor, type AnchorPoint } from './dragAnchor';
import { HoverTracker } from './hoverTracker';

describe('DesktopDragAnchor', () => {
  it('sends the first grip point, then only moves beyond 0.08 pixels, and again after forget', () => {
    const anchor = new DesktopDragAnchor();
    const sent: AnchorPoint[] = [];
    const send = (point: AnchorPoint) => sent.push(point);
    anchor.step(null, send);
    anchor.step({ x: 100, y: 50 }, send);
    anchor.step({ x: 100.08, y: 50 }, send);
    anchor.step({ x: 100, y: 50.081 }, send);
    anchor.step({ x: 100, y: 50.1 }, send);
    anchor.forget();
    anchor.step({ x: 100, y: 50.1 }, send);
    expect(sent).toEqual([
      { x: 100, y: 50 },
      { x: 100, y: 50.081 },
      { x: 100, y: 50.1 },
    ]);
  });
});

describe('carryToPointer', () => {
  it('moves the root so the grip point lies under the pointer ray, in x and y only', () => {
    const camera = new OrthographicCamera(-4, 4, 3, -3, 0.1, 100);
    camera.position.set(0, 1, 9);
    camera.lookAt(0, 1, 0);
    camera.updateMatrixWorld();
    const root = new Group();
    root.position.set(0.5, 0.2, 0.3);
    const grip = new Vector3(0.5, 2.2, 0.1);
    const raycaster = new Raycaster();
    raycaster.setFromCamera(new Vector2(0.5, -0.5), camera); // world (2, −0.5)
    expect(carryToPointer(root, grip, raycaster, camera)).toBe(true);
    expect(root.position.x).toBeCloseTo(0.5 + (2 - 0.5), 9);
    expect(root.position.y).toBeCloseTo(0.2 + (-0.5 - 2.2), 9);
    expect(root.position.z).toBe(0.3);
  });
});

describe('HoverTracker', () => {
  it('checks at most every 50 ms, only with a pointer and outside a gesture', () => {
    const hover = new HoverTracker();
    expect(hover.due(1000, false)).toBeNull();
    hover.set({ clientX: 3, clientY: 4 });
    expect(hover.due(1000, true)).toBeNull();
    expect(hover.due(1000, false)).toEqual({ clientX: 3, clientY: 4 });
    expect(hover.due(1050, false)).toBeNull();
    expect(hover.due(1051, false)).not.toBeNull();
    hover.clear();
    expect(hover.due(2000, false)).toBeNull();
  });
});
