import { describe, expect, it } from 'vitest';
import type { GarmentObject } from './garmentCatalogue';
import { faceContent } from './solidFace';

const corners = (x0: number, y0: number, x1: number, y1: number) => [
  { x: x0, y: y0, in: { x: 0, y: 0 }, out: { x: 0, y: 0 } },
  { x: x1, y: y0, in: { x: 0, y: 0 }, out: { x: 0, y: 0 } },
  { x: x1, y: y1, in: { x: 0, y: 0 }, out: { x: 0, y: 0 } },
  { x: x0, y: y1, in: { x: 0, y: 0 }, out: { x: 0, y: 0 } },
];

function cover(overrides: Partial<GarmentObject> = {}): GarmentObject {
  return { projectionSide: 'Front', points: corners(0, 0, 1000, 1000), closed: true, fill: '#D6C3A9', fillEnabled: true, stroke: '#000000', strokeEnabled: false, strokeWidth: 0, ...overrides };
}

describe('faces that need no canvas', () => {
  const cases: [string, GarmentObject[], string][] = [
    ['no drawings', [], 'empty'],
    ['only drawings of fewer than two anchors', [cover({ points: corners(0, 0, 1000, 1000).slice(0, 1) })], 'empty'],
    ['one rectangle over the whole area', [cover()], 'solid'],
    ['one rectangle reaching past the area', [cover({ points: corners(-50, -50, 1100, 1050) })], 'solid'],
    ['a rectangle with its outline drawn', [cover({ strokeEnabled: true, strokeWidth: 3 })], 'painted'],
    ['a rectangle that leaves a margin', [cover({ points: corners(0, 0, 1000, 990) })], 'painted'],
    ['a rectangle that is moved', [cover({ position: { x: 5, y: 0 } })], 'painted'],
    ['a rectangle that is turned', [cover({ rotation: 1 })], 'painted'],
    ['an open outline', [cover({ closed: false })], 'painted'],
    ['a fill that is switched off', [cover({ fillEnabled: false })], 'painted'],
    ['curved corners', [cover({ points: corners(0, 0, 1000, 1000).map((p, i) => (i === 0 ? { ...p, out: { x: 30, y: 0 } } : p)) })], 'painted'],
    ['path text instead of the anchors', [cover({ path: 'M0 0 L10 10' })], 'painted'],
    ['a bow tie through the corners', [cover({ points: [corners(0, 0, 1000, 1000)[0]!, corners(0, 0, 1000, 1000)[2]!, corners(0, 0, 1000, 1000)[1]!, corners(0, 0, 1000, 1000)[2]!] })], 'painted'],
    ['a detail over the colour', [cover(), cover({ points: corners(100, 100, 200, 200), fill: '#000000' })], 'painted'],
  ];
  it.each(cases)('%s', (_label, objects, kind) => {
    expect(faceContent(objects).kind).toBe(kind);
  });

  it('keeps the colour of a solid face', () => {
    expect(faceContent([cover({ fill: '#2e2828' })])).toEqual({ kind: 'solid', colour: '#2e2828' });
  });
});
