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

/** The foot's blob in its own frame before it is placed: a flat underside, the toe turned up a little. */
function footReshape(p: Vector3): Vector3 {
  const front = smoothstep(0.02, 0.17, p.z);
  const y = Math.max(p.y, SOLE_TOP - 0.09 + 0.004) + 0.016 * smoothstep(0.1, 0.19, p.z) - 0.035 * front * smoothstep(0, 0.085, p.y);
  return new Vector3(p.x * (1 + 0.06 * front), y, p.z);
}

const FOOT_CENTER_Y = 0.09;

/** Height of the foot's underside at a distance `dz` ahead of the foot's centre. */
function footUnderside(dz: number): number {
  return FOOT_CENTER_Y + footReshape(new Vector3(0, -1, dz)).y;
}

function addFoot(builder: MeshBuilder, side: Side): void {
  const x = legFrame(side).ankle.x;
  addBlob(
    builder,
    {
      center: vec(x, FOOT_CENTER_Y, FOOT_Z),
      axes: AXES,
      radii: FOOT_RADII,
      boxiness: FOOT_BOXINESS,
      rows: 14,
      columns: 18,
      reshape: footReshape,
    },
    legField(side),
  );
}

const SOLE_POINTS = 32;
const FOOT_RADII = [0.099, 0.085, 0.188] as const;
const FOOT_BOXINESS = 2.4;

/** A ring inside the foot just above its underside: the foot's own cross-section there, drawn in a little. */
function hiddenRing(x: number): Vector3[] {
  const h = -0.048;
  const k = Math.pow(1 - Math.pow(Math.abs(h) / FOOT_RADII[1], FOOT_BOXINESS), 1 / FOOT_BOXINESS) * 0.9;
  const e = 2 / FOOT_BOXINESS;
  return Array.from({ length: SOLE_POINTS }, (_, j) => {
    const theta = (j / SOLE_POINTS) * Math.PI * 2;
    const s = Math.sin(theta);
    const c = Math.cos(theta);
    const local = footReshape(new Vector3(FOOT_RADII[0] * k * Math.sign(s) * Math.abs(s) ** e, h, FOOT_RADII[2] * k * Math.sign(c) * Math.abs(c) ** e));
    return vec(x + local.x, FOOT_CENTER_Y + local.y, FOOT_Z + local.z);
  });
}

/** A ring round the sole's outline at a height over the foot's underside (the tread: over the ground). */
function outlineRing(x: number, height: number, inset: number, tread: boolean): Vector3[] {
  const e = 2 / 2.6;
  return Array.from({ length: SOLE_POINTS }, (_, j) => {
    const theta = (j / SOLE_POINTS) * Math.PI * 2;
    const s = Math.sin(theta);
    const c = Math.cos(theta);
    // Wider under the toes than under the heel.
    const width = 0.106 + 0.01 * Math.max(0, c);
    const dz = 0.004 + (0.198 - inset) * Math.sign(c) * Math.abs(c) ** e;
    // The tread rises with half the toe's upturn.
    const y = tread ? height + 0.5 * (footUnderside(dz) - footUnderside(0)) : footUnderside(dz) + height;
    return vec(x + (width - inset) * Math.sign(s) * Math.abs(s) ** e, y, FOOT_Z + dz);
  });
}

/**
 * The sole, from a ring hidden inside the foot over the welt round the foot's edge down to the tread: it
 * reaches up into the boot, so no gap can open between them, and it follows the toe's upturn.
 */
function addSole(builder: MeshBuilder, side: Side): number[] {
  const x = legFrame(side).ankle.x;
  // Rows run upwards (the grid's faces then point outwards), from the tread to the hidden ring.
  const rows = [outlineRing(x, -0.026, 0.008, true), outlineRing(x, -0.019, 0, true), outlineRing(x, -0.002, 0, false), hiddenRing(x)];
  const ids = builder.addGrid(rows, legField(side), { wrap: true, capStart: vec(x, -0.026, FOOT_Z) });
  return ids[rows.length - 1]!;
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

/** Where each piece of a boot lies in the mesh's vertices, for checks on the finished model. */
export interface BootPieces {
  readonly side: Side;
  /** First vertex and count of the foot's closed blob. */
  readonly foot: readonly [number, number];
  /** The sole's top ring, which must stay inside the foot. */
  readonly soleTop: readonly number[];
}

export function buildBootsWithPieces(): { mesh: BuiltMesh; pieces: BootPieces[] } {
  const builder = new MeshBuilder('右靴');
  const pieces: BootPieces[] = [];
  for (const side of SIDES) {
    addShaft(builder, side);
    const footStart = builder.vertexCount;
    addFoot(builder, side);
    const foot = [footStart, builder.vertexCount - footStart] as const;
    const soleTop = addSole(builder, side);
    addLaces(builder, side);
    pieces.push({ side, foot, soleTop });
  }
  return { mesh: builder.build(), pieces };
}

/** "右靴": both laced boots (one mesh): shaft with a rolled rim, rounded foot, laces and a sole. */
export function buildBoots(): BuiltMesh {
  return buildBootsWithPieces().mesh;
}
