import { describe, expect, it } from 'vitest';
import { displayFloors, surfaces, windowFloors } from './standingLines';
import { fullHd, makeDisplay, makeWindow } from './testing/displays';

const spans = (floors: ReturnType<typeof windowFloors>) => floors.map((f) => [f.id, f.left, f.right, f.y]);

describe('windowFloors', () => {
  const back = makeWindow('back', 100, 400, 300, 200);

  it.each([
    ['a front window 1 pixel lower still cuts', makeWindow('front', 150, 401, 200, 300), [['window:back', 100, 150, 400], ['window:back', 350, 400, 400]]],
    ['a front window 2 pixels lower does not cut', makeWindow('front', 150, 402, 200, 300), [['window:back', 100, 400, 400]]],
    ['a front window ending on the top line does not cut', makeWindow('front', 150, 200, 200, 200), [['window:back', 100, 400, 400]]],
    ['a front window beside the top edge leaves it whole', makeWindow('front', 400, 300, 200, 300), [['window:back', 100, 400, 400]]],
    ['a front window over the whole edge hides it', makeWindow('front', 50, 350, 500, 300), []],
    ['a remaining piece of 2 pixels vanishes', makeWindow('front', 102, 390, 400, 300), []],
    ['a remaining piece of exactly 24 pixels is a floor', makeWindow('front', 124, 390, 400, 300), [['window:back', 100, 124, 400]]],
    ['a remaining piece of 23.9 pixels is not', makeWindow('front', 123.9, 390, 400, 300), []],
  ])('%s', (_name, front, expected) => {
    const floors = windowFloors([front, back]).filter((floor) => floor.id === 'window:back');
    expect(spans(floors)).toEqual(expected);
  });

  it('cuts by every window in front, not by those behind', () => {
    const floors = windowFloors([
      makeWindow('a', 150, 390, 50, 100),
      makeWindow('b', 300, 395, 50, 100),
      back,
      makeWindow('behind', 0, 300, 1000, 500),
    ]);
    expect(spans(floors.filter((f) => f.id === 'window:back'))).toEqual([
      ['window:back', 100, 150, 400],
      ['window:back', 200, 300, 400],
      ['window:back', 350, 400, 400],
    ]);
  });
});

describe('displayFloors', () => {
  it.each([
    ['no reserved strip: the display bottom, the window hanging past it', { x: 0, y: 0, width: 1920, height: 1080 }, 1080],
    ['a reserved strip of 60 pixels: the work area bottom', { x: 0, y: 0, width: 1920, height: 1020 }, 1020],
    ['a reserved strip thinner than the space under the soles: still the work area bottom', { x: 0, y: 0, width: 1920, height: 1070 }, 1070],
    ['a bar along the top only: the display bottom', { x: 0, y: 30, width: 1920, height: 1050 }, 1080],
  ])('%s', (_name, workArea, y) => {
    const [floor] = displayFloors([makeDisplay(3, { x: 0, y: 0, width: 1920, height: 1080 }, workArea)]);
    expect(floor).toMatchObject({ id: 'floor:3', kind: 'floor', left: 0, right: 1920, y });
  });
});

describe('surfaces', () => {
  it('keeps window floors on a display (bottom edge included) ahead of the display floors', () => {
    const list = surfaces(
      [makeWindow('on-edge', 100, 1080, 300, 200), makeWindow('below', 100, 1081, 300, 200), makeWindow('left-of', -500, 300, 400, 200)],
      [fullHd()],
    );
    expect(list.map((f) => f.id)).toEqual(['window:on-edge', 'floor:0']);
  });
});
