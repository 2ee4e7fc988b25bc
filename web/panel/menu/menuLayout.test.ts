import { describe, expect, it } from 'vitest';

import { listOffset, MenuCard, placeMenu } from './menuLayout';

/** Where the list's corners end up in the window. */
function listBox(anchor: { x: number; y: number } | null, width: number, height: number, scale = 1) {
  const p = placeMenu(anchor, width, height, scale);
  const left = p.left + listOffset(p.opensLeft) * scale;
  const top = p.top + MenuCard.paddingY * scale;
  return { left, top, right: left + MenuCard.listWidth * scale, bottom: top + MenuCard.listHeight * scale, opensLeft: p.opensLeft };
}

describe('placeMenu', () => {
  it('puts a corner of the list at the cursor wherever the window allows', () => {
    const cases: [string, { x: number; y: number } | null, number, number, number, Partial<ReturnType<typeof listBox>>][] = [
      ['cursor at the window corner: right and down', { x: 0, y: 0 }, 380, 300, 1, { left: 0, top: 0, opensLeft: false }],
      ['no room for a submenu on the right: left of the cursor', { x: 360, y: 0 }, 380, 300, 1, { right: 360, top: 0, opensLeft: true }],
      ['no room below: upwards', { x: 0, y: 290 }, 380, 300, 1, { left: 0, bottom: 290, opensLeft: false }],
      ['the corner of the screen (1895, 1030 on 1920 × 1050)', { x: 355, y: 280 }, 380, 300, 1, { right: 355, bottom: 280, opensLeft: true }],
      ['just enough room for card and submenu', { x: 88, y: 104 }, 380, 300, 1, { left: 88, top: 104, opensLeft: false }],
      ['too little room either side: moved until a submenu fits beside it', { x: 176, y: 0 }, 380, 300, 1, { left: 88, opensLeft: false }],
      ['the same, more room on the left', { x: 204, y: 0 }, 380, 300, 1, { right: 292, opensLeft: true }],
      ['a cursor outside the window is brought in', { x: -30, y: 500 }, 380, 300, 1, { left: 0, bottom: 300, opensLeft: false }],
      ['scaled down by the fit: smaller steps', { x: 0, y: 150 }, 162, 300, 0.5, { left: 0, top: 150, bottom: 248, opensLeft: false }],
      ['no anchor: the window corner as before', null, 380, 300, 1, { left: 6, top: 2, opensLeft: false }],
    ];
    for (const [name, anchor, width, height, scale, expected] of cases) {
      expect(listBox(anchor, width, height, scale), name).toMatchObject(expected);
    }
  });

  it('keeps the list inside the window', () => {
    for (const x of [-50, 0, 100, 250, 379, 600]) {
      for (const y of [-50, 0, 100, 299, 600]) {
        const box = listBox({ x, y }, 380, 300);
        expect(box.left, `${x},${y}`).toBeGreaterThanOrEqual(0);
        expect(box.right, `${x},${y}`).toBeLessThanOrEqual(380);
        expect(box.top, `${x},${y}`).toBeGreaterThanOrEqual(0);
        expect(box.bottom, `${x},${y}`).toBeLessThanOrEqual(300);
      }
    }
  });

  it('ignores an anchor that is not a point', () => {
    expect(placeMenu({ x: Number.NaN, y: 4 }, 380, 300, 1)).toEqual({ left: 0, top: 0, opensLeft: false });
  });
});
