import { describe, expect, it } from 'vitest';
import type { DisplayInfo } from '../desktop/desktopRecords';
import { fittingWidth } from './fittingSize';

const display = (workAreaHeight: number, scale = 1): DisplayInfo => ({
  id: 0,
  bounds: { x: 0, y: 0, width: 1920, height: workAreaHeight + 30 },
  workArea: { x: 0, y: 0, width: 1920, height: workAreaHeight },
  scale,
});

describe('fittingWidth', () => {
  it.each([
    ['a size that fits is drawn as chosen', 800, display(1050), 800],
    ['1600 (1956 high) on a 1050-high work area: 800 (978 high)', 1600, display(1050), 800],
    ['1600 on a 770-high work area: 480 (587 high), 640 (782) being too tall', 1600, display(770), 480],
    ['800 on a 770-high work area: 480', 800, display(770), 480],
    ['a window exactly as high as the work area fits', 1600, display(1600 * (440 / 360)), 1600],
    ['at scale 2 the window is twice as high in desktop pixels', 800, display(1050, 2), 320],
    ['nothing fits: the smallest size', 480, display(100), 160],
    ['never larger than the size chosen', 320, display(5000), 320],
  ])('%s', (_name, chosen, on, drawn) => {
    expect(fittingWidth(chosen, on)).toBe(drawn);
  });

  it('draws the chosen size when no display is known', () => {
    expect(fittingWidth(1600, undefined)).toBe(1600);
  });
});
