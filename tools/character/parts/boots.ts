import { Vector3 } from 'three';
import { DEG, smoothstep, vec } from '../math';
import { addBlob } from '../blob';
import { pathFrames, tubeRows } from '../loft';
import { MeshBuilder, type BuiltMesh } from '../meshBuilder';
import { legField } from '../skinWeights';
import { legFrame, SIDES, type Side } from '../skeleton';

/** Shaft rows from the rim down: [height, radius]; the first rows roll the rim over. */
const SHAFT: readonly (readonly [number, number])[] = [
  [0.272, 0.094],
  [0.298, 0.11],
  [0.305, 0.113],
  [0.28, 0.108],
  [0.22, 0.102],
  [0.17, 0.1],
  [0.135, 0.1],
  [0.1, 0.1],
  [0.075, 0.098],
];

const AXES: [Vector3, Vector3, Vector3] = [vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)];
const FOOT_Z = 0.055;
const SOLE_TOP = 0.024;

function addShaft(builder: MeshBuilder, side: Side): void {
  const x = legFrame(side).ankle.x;
  const path = SHAFT.map(([y]) => vec(x, y, -0.005));
  // Every row turns about −y (the rows run down the leg), also the rim rows that climb first.
  const frames = pathFrames(
    path.map((_, i) => vec(x, 1 - i * 0.01, -0.005)),
    vec(0, 0, 1),
  ).map((frame, i) => ({ ...frame, origin: path[i]! }));
  const rows = tubeRows(frames, 16, (row, theta) => {
    const r = SHAFT[row]![1];
    return [Math.cos(theta) * r * 1.05, Math.sin(theta) * r];
  });
  builder.addGrid(rows, legField(side), { wrap: true, capEnd: vec(x, 0.06, 0) });
}

function addFoot(builder: MeshBuilder, side: Side): void {
  const x = legFrame(side).ankle.x;
  addBlob(
    builder,
    {
      center: vec(x, 0.09, FOOT_Z),
      axes: AXES,
      radii: [0.099, 0.085, 0.188],
      boxiness: 2.4,
      rows: 14,
      columns: 18,
      reshape: (p) => {
        // Flat underside on the sole; the toe turns up a little and the instep slopes down to it.
        const front = smoothstep(0.02, 0.17, p.z);
        const y = Math.max(p.y, SOLE_TOP - 0.09 + 0.004) + 0.016 * smoothstep(0.1, 0.19, p.z) - 0.035 * front * smoothstep(0, 0.085, p.y);
        return new Vector3(p.x * (1 + 0.06 * front), y, p.z);
      },
    },
    legField(side),
  );
}

function addSole(builder: MeshBuilder, side: Side): void {
  const x = legFrame(side).ankle.x;
  const rings: [number, number][] = [
    [-0.026, 0.008],
    [-0.019, 0],
    [SOLE_TOP - 0.004, 0],
    [SOLE_TOP, 0.006],
  ];
  const rows = rings.map(([y, inset]) => {
    const points: Vector3[] = [];
    for (let j = 0; j < 24; j++) {
      const theta = (j / 24) * Math.PI * 2;
      const s = Math.sin(theta);
      const c = Math.cos(theta);
      const e = 2 / 2.6;
      // Wider under the toes than under the heel.
      const width = 0.112 + 0.01 * Math.max(0, c);
      points.push(vec(x + (width - inset) * Math.sign(s) * Math.abs(s) ** e, y, FOOT_Z + 0.004 + (0.203 - inset) * Math.sign(c) * Math.abs(c) ** e));
    }
    return points;
  });
  builder.addGrid(rows, legField(side), { wrap: true, capStart: vec(x, -0.026, FOOT_Z), capEnd: vec(x, SOLE_TOP, FOOT_Z) });
}

/** Crossed laces up the front of the shaft. */
function addLaces(builder: MeshBuilder, side: Side): void {
  const x = legFrame(side).ankle.x;
  for (const y of [0.145, 0.19, 0.235]) {
    for (const slant of [-32, 32]) {
      const long = vec(Math.cos(slant * DEG), Math.sin(slant * DEG), 0);
      const out = vec(0, 0, 1);
      const across = long.clone().cross(out);
      addBlob(builder, { center: vec(x, y, 0.1), axes: [across, long, out], radii: [0.009, 0.04, 0.009], boxiness: 2.5, rows: 5, columns: 6 }, legField(side));
    }
  }
}

/** "右靴": both laced boots (one mesh): shaft with a rolled rim, rounded foot, laces and a sole. */
export function buildBoots(): BuiltMesh {
  const builder = new MeshBuilder('右靴');
  for (const side of SIDES) {
    addShaft(builder, side);
    addFoot(builder, side);
    addSole(builder, side);
    addLaces(builder, side);
  }
  return builder.build();
}
