import { describe, expect, it } from 'vitest';
import { GARMENT_SIDES, type GarmentSide } from './garmentCatalogue';
import { editorPoint, facePaints, faceSpan, faceUv } from './garmentFaces';

const center = { x: 1, y: 2, z: -0.5 };
const size = { x: 1.52, y: 0.76, z: 0.38 };

describe('face projection', () => {
  it('lets the larger extent in the face plane span 76 % of the drawing area', () => {
    expect(faceSpan(size, 'Front')).toBeCloseTo(2, 12);
    expect(faceSpan(size, 'Left')).toBeCloseTo(1, 12);
    expect(faceSpan({ x: 0, y: 0, z: 0 }, 'Top')).toBeCloseTo(0.00001 / 0.76, 15);
  });

  // A point right of, above and in front of the centre, as each face sees it (S = 2 on Front/Back/Top/Bottom, 1 on Left/Right).
  const point = { x: 1.2, y: 2.1, z: -0.4 };
  const cases: [GarmentSide, number, number][] = [
    ['Front', 0.6, 0.55],
    ['Back', 0.4, 0.55],
    ['Left', 0.6, 0.6],
    ['Right', 0.4, 0.6],
    ['Top', 0.6, 0.45],
    ['Bottom', 0.6, 0.55],
  ];
  it.each(cases)('%s maps the point to u %s, v %s', (side, u, v) => {
    const uv = faceUv(point, center, size, side);
    expect(uv.u).toBeCloseTo(u, 12);
    expect(uv.v).toBeCloseTo(v, 12);
  });

  it('puts editor point (ex, ey) of the Front face over x = c + (ex/1000 − 0.5) S, y = c − (ey/1000 − 0.5) S', () => {
    const editor = editorPoint({ x: center.x + (250 / 1000 - 0.5) * 2, y: center.y - (800 / 1000 - 0.5) * 2, z: 0 }, center, size, 'Front');
    expect(editor.x).toBeCloseTo(250, 9);
    expect(editor.y).toBeCloseTo(800, 9);
  });

  it('paints a point on the centre plane from both sides, and nothing where the normal lies in the face', () => {
    const onPlane = { x: 1.3, y: 2.2, z: center.z };
    const facing = { x: 0, y: 0, z: 1 };
    expect(GARMENT_SIDES.filter((side) => facePaints(onPlane, facing, center, side))).toEqual(['Front', 'Back']);
    expect(facePaints({ ...onPlane, z: center.z - 2e-6 }, facing, center, 'Front')).toBe(false);
    expect(facePaints({ ...onPlane, z: center.z - 0.5e-6 }, facing, center, 'Front')).toBe(true);
    const sideways = { x: 1, y: 0, z: 0 };
    expect(GARMENT_SIDES.filter((side) => facePaints(onPlane, sideways, center, side))).toEqual(['Right']);
  });
});
