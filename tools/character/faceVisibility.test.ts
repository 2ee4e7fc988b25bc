import { Raycaster, Vector3, type Mesh } from 'three';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCharacter, type LoadedCharacter } from './testSupport/loadCharacter';

/**
 * The face is a decal on the head that the hair in front of it hides. Seen from the front in bind pose, the
 * bangs must leave the irises and most of the brows free. Art points (the face art's 446 × 207 units) map to
 * the model through the eye projector's default box: x from −0.73 to 0.73, y from 2.1288 down to 1.4512.
 */
const BOX = { left: -0.73, width: 1.46, top: 2.1288, height: 1.46 * (207 / 446) };
/** The left eye is the right one mirrored about the mouth's centre line. */
const MIRROR = 445.229;

function artToModel(x: number, y: number): [number, number] {
  return [BOX.left + (x / 446) * BOX.width, BOX.top - (y / 207) * BOX.height];
}

/** Points inside an ellipse of the right eye's art and their mirror images on the left eye. */
function bothEyes(centre: [number, number], radii: [number, number], steps = 6): [number, number][] {
  const points: [number, number][] = [];
  for (let i = -steps; i <= steps; i++) {
    for (let j = -steps; j <= steps; j++) {
      if (i * i + j * j > steps * steps) continue;
      const x = centre[0] + (radii[0] * i) / steps;
      const y = centre[1] + (radii[1] * j) / steps;
      points.push([x, y], [MIRROR - x, y]);
    }
  }
  return points;
}

/** The iris (inside its outline) and the thick middle of the brow. */
const IRIS = bothEyes([344, 103], [40, 44]);
const BROW = bothEyes([331, 16], [38, 6]);

let model: LoadedCharacter;
beforeAll(async () => {
  model = await loadCharacter();
});

/** Share of the points where a ray from the front meets the head before any hair. */
function uncovered(points: [number, number][]): number {
  const head = model.meshes.find((mesh) => mesh.name === '头') as Mesh;
  const hair = model.meshes.find((mesh) => mesh.name === '头发') as Mesh;
  const ray = new Raycaster();
  let free = 0;
  for (const [x, y] of points) {
    ray.set(new Vector3(...artToModel(x, y), 5), new Vector3(0, 0, -1));
    const hit = ray.intersectObjects([head, hair], false)[0];
    if (hit?.object === head) free += 1;
  }
  return free / points.length;
}

describe('the face under the bangs', () => {
  // Each ray is tested against every triangle of the hair: generous limits for a busy machine.
  it('leaves the irises free', () => {
    expect(uncovered(IRIS)).toBeGreaterThan(0.95);
  }, 60_000);

  it('leaves most of the brows free', () => {
    expect(uncovered(BROW)).toBeGreaterThan(0.8);
  }, 60_000);
});
