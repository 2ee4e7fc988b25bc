import { describe, expect, it } from 'vitest';
import { DragTracker } from './dragTracker';

function tracked() {
  const log: unknown[] = [];
  const tracker = new DragTracker({
    onLift: (id) => log.push(['lift', id]),
    onDirection: (id, direction) => log.push(['direction', id, direction]),
    onEnd: (id) => log.push(['end', id]),
  });
  tracker.begin(7, { x: 100, y: 100 }, { x: 40, y: 20 });
  return { tracker, log };
}

describe('DragTracker', () => {
  it('does nothing without a gesture', () => {
    expect(new DragTracker().update({ x: 1, y: 1 }, true)).toBeNull();
  });

  it.each([
    ['5.9 pixels: not lifted', { x: 105.9, y: 100 }, false],
    ['6 pixels straight: lifted', { x: 106, y: 100 }, true],
    ['6.01 pixels diagonally: lifted', { x: 104.25, y: 104.25 }, true],
    ['5.66 pixels diagonally: not lifted', { x: 104, y: 104 }, false],
  ])('lifts after 6 desktop pixels of travel — %s', (_name, pointer, lifted) => {
    const { tracker, log } = tracked();
    const result = tracker.update(pointer, true);
    expect(tracker.gesture!.lifted).toBe(lifted);
    expect(log.some((entry) => (entry as unknown[])[0] === 'lift')).toBe(lifted);
    expect(result === null).toBe(!lifted);
  });

  it('keeps the offset to the cursor from the press until the scene sends a grip point', () => {
    const { tracker } = tracked();
    expect(tracker.update({ x: 110, y: 130 }, true)).toEqual({ id: 7, position: { x: 50, y: 50 } });
  });

  it('holds the scene grip point under the cursor, following the scale', () => {
    const { tracker } = tracked();
    tracker.setAnchor({ id: 7, x: 30, y: 40 }, 2);
    expect(tracker.update({ x: 110, y: 130 }, true)).toEqual({ id: 7, position: { x: 50, y: 50 } });
    tracker.setScale(1);
    expect(tracker.update({ x: 110, y: 130 }, true)).toEqual({ id: 7, position: { x: 80, y: 90 } });
  });

  it.each([
    ['another gesture id', { id: 8, x: 1, y: 1 }],
    ['a non-finite x', { id: 7, x: Infinity, y: 1 }],
    ['a text y', { id: 7, x: 1, y: '1' }],
  ])('ignores an anchor with %s', (_name, anchor) => {
    const { tracker } = tracked();
    tracker.setAnchor(anchor as never, 1);
    expect(tracker.gesture!.logicalAnchor).toBeUndefined();
    expect(tracker.gesture!.anchor).toEqual({ x: 60, y: 80 });
  });

  it('reports direction once horizontal travel adds up to 2 pixels', () => {
    const { tracker, log } = tracked();
    tracker.update({ x: 100, y: 110 }, true);
    expect(log).toEqual([['lift', 7]]);
    tracker.update({ x: 101, y: 110 }, true);
    expect(log).toHaveLength(1);
    tracker.update({ x: 102, y: 110 }, true);
    expect(log.at(-1)).toEqual(['direction', 7, 1]);
    tracker.update({ x: 100.5, y: 110 }, true);
    expect(log).toHaveLength(2);
    tracker.update({ x: 100, y: 110 }, true);
    expect(log.at(-1)).toEqual(['direction', 7, -1]);
  });

  it('reports a release and keeps the gesture until cleared', () => {
    const { tracker, log } = tracked();
    expect(tracker.update({ x: 100, y: 100 }, false)).toEqual({ id: 7, released: true });
    expect(log).toEqual([['end', 7]]);
    expect(tracker.gesture).not.toBeNull();
    tracker.clear();
    expect(tracker.update({ x: 100, y: 100 }, false)).toBeNull();
  });
});
