import { describe, expect, it } from 'vitest';
import type { DesktopSnapshot } from '../desktop/desktopRecords';
import { startPosition } from './initialPlacement';

describe('where the pet starts', () => {
  it.each([
    ['a fractional place, the window rounded from it', { x: 100.25, y: 40.5 }, { x: 100, y: 41 }, { x: 100.25, y: 40.5 }],
    ['a whole place, the window exactly there', { x: 100, y: 40 }, { x: 100, y: 40 }, { x: 100, y: 40 }],
    ['the window put elsewhere by the host (a clamp)', { x: 100.25, y: 40.5 }, { x: 70, y: 80 }, { x: 70, y: 80 }],
    ['the window a pixel or more off on one axis', { x: 100.25, y: 40.5 }, { x: 102, y: 40 }, { x: 102, y: 40 }],
  ])('%s', (_name, asked, window, start) => {
    const placed = { windowX: window.x, windowY: window.y } as DesktopSnapshot;
    expect(startPosition(asked, placed)).toEqual(start);
  });
});
