import { Vector3 } from 'three';
import { catmullRom, pathFrames, tubeRows } from '../loft';
import { DEG, lerp, smoothstep, vec } from '../math';
import type { MeshBuilder } from '../meshBuilder';
import { rigid } from '../skinWeights';
import { headNormal, headPoint, headPointAtHeight } from './headShape';

/**
 * The back of the hair: a ponytail gathered at the back of the head and a close layer of hair over the nape,
 * so that no skull shows between the locks from behind. The tail hangs behind z −0.82 and below y 1.9,
 * where the ponytail spring moves it, and reaches past z −1.18 and below y 1.4, where the spring moves it
 * fully; the tie sits just above y 1.9 and stays put.
 */

/** The tail's centre line from inside the hair over the tie down to the tip. */
const TAIL_PATH = [
  vec(0, 2.1, -0.8),
  vec(0, 1.99, -0.95),
  vec(0, 1.86, -1.08),
  vec(0, 1.68, -1.17),
  vec(0, 1.46, -1.2),
  vec(0, 1.24, -1.19),
  vec(0, 1.06, -1.15),
  vec(0, 0.94, -1.1),
];
/** Along the tail (0 root … 1 tip) → half-width and half-depth of its cross-section. */
const TAIL_WIDTH: readonly (readonly [number, number, number])[] = [
  [0, 0.095, 0.08],
  [0.1, 0.085, 0.07],
  [0.22, 0.17, 0.11],
  [0.4, 0.2, 0.12],
  [0.6, 0.18, 0.11],
  [0.8, 0.12, 0.08],
  [0.93, 0.055, 0.04],
  [1, 0, 0],
];
const TAIL_ROWS = 13;
const TAIL_SEGMENTS = 9;
/** The cross-section is lobed: three clumps of hair running down the tail. */
const CLUMPS = 3;
/** Where along the tail the tie sits. */
const TIE_AT = 0.1;

function tailWidth(u: number): [number, number] {
  for (let i = 0; i + 1 < TAIL_WIDTH.length; i++) {
    const [a, wa, da] = TAIL_WIDTH[i]!;
    const [b, wb, db] = TAIL_WIDTH[i + 1]!;
    if (u <= b) {
      const t = smoothstep(a, b, u);
      return [lerp(wa, wb, t), lerp(da, db, t)];
    }
  }
  return [0, 0];
}

function addPonytail(builder: MeshBuilder): void {
  const curve = catmullRom(TAIL_PATH, 121);
  const stations = Array.from({ length: TAIL_ROWS }, (_, i) => i / TAIL_ROWS);
  const path = stations.map((u) => curve[Math.round(u * 120)]!);
  const frames = pathFrames(path, vec(1, 0, 0));
  const rows = tubeRows(frames, TAIL_SEGMENTS, (row, theta) => {
    const u = stations[row]!;
    const [width, depth] = tailWidth(u);
    // Clumps stand out more towards the tip, where the tail ends in three points, and twist a little.
    const lobes = 1 + lerp(0.1, 0.45, smoothstep(0.2, 0.95, u)) * smoothstep(0.12, 0.3, u) * Math.cos(CLUMPS * theta + 1.2 * u);
    return [Math.cos(theta) * width * lobes, Math.sin(theta) * depth * lobes];
  });
  builder.addGrid(rows, rigid('head'), { wrap: true, capStart: path[0]!, capEnd: curve[120]! });
}

/** A band round the tail where it is gathered. */
function addTie(builder: MeshBuilder): void {
  const curve = catmullRom(TAIL_PATH, 121);
  const at = Math.round(TIE_AT * 120);
  const path = [curve[at - 4]!, curve[at]!, curve[at + 4]!];
  const frames = pathFrames(path, vec(1, 0, 0));
  const rows = tubeRows(frames, TAIL_SEGMENTS, (row, theta) => {
    const [width, depth] = tailWidth(TIE_AT);
    const swell = row === 1 ? 0.026 : 0.014;
    return [Math.cos(theta) * (width + swell), Math.sin(theta) * (depth + swell)];
  });
  builder.addGrid(rows, rigid('head'), { wrap: true });
}

/** Height of the nape's hairline on the meridian θ: low at the back, meeting the cap's edge at the sides. */
function napeHairline(theta: number): number {
  const back = Math.abs(Math.cos(theta / 2));
  return lerp(1.8, 1.38, smoothstep(0.15, 0.75, 1 - back));
}

const NAPE_COLUMNS = 13;
const NAPE_ROWS = 5;
/** The nape layer spans the back of the head between these meridians (θ runs from the front towards −x). */
const NAPE_FROM = 100 * DEG;
const NAPE_TO = 260 * DEG;

/**
 * A thin layer of hair over the back of the skull, from under the cap down to the nape, combed towards the
 * tie: it is what shows between the locks and round the tail from behind.
 */
function addNape(builder: MeshBuilder): void {
  const rows: Vector3[][] = [];
  for (let k = 0; k <= NAPE_ROWS; k++) {
    const t = k / NAPE_ROWS;
    const row: Vector3[] = [];
    for (let j = 0; j < NAPE_COLUMNS; j++) {
      const theta = lerp(NAPE_FROM, NAPE_TO, j / (NAPE_COLUMNS - 1));
      const top = headPointAtHeight(theta, 2.05).phi;
      const bottom = headPointAtHeight(theta, napeHairline(theta)).phi;
      const phi = lerp(top, bottom, t);
      // Thicker at the back where the locks are sparse, hugging the skull towards the sides.
      const backness = 1 - Math.abs(Math.cos(theta / 2));
      const thickness = lerp(0.07, 0.025, t) * (0.45 + 0.55 * backness);
      row.push(headPoint(theta, phi).addScaledVector(headNormal(theta, phi), thickness));
    }
    rows.push(row);
  }
  // Columns run with θ and rows with φ, so the sheet faces away from the skull.
  builder.addGrid(rows, rigid('head'), { wrap: false });
}

export function addBackHair(builder: MeshBuilder): void {
  addNape(builder);
  addPonytail(builder);
  addTie(builder);
}
