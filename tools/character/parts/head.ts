import type { Vector3 } from 'three';
import { MeshBuilder, type BuiltMesh } from '../meshBuilder';
import { rigid } from '../skinWeights';
import { headPoint } from './headShape';

const RINGS = 28;
const SEGMENTS = 36;

/** "头": the bare skull and face; the face itself is a projected decal, so the front stays smooth. */
export function buildHead(): BuiltMesh {
  const builder = new MeshBuilder('头');
  const rows: Vector3[][] = [];
  for (let i = 1; i < RINGS; i++) {
    const phi = (i / RINGS) * Math.PI;
    const row: Vector3[] = [];
    for (let j = 0; j < SEGMENTS; j++) row.push(headPoint((j / SEGMENTS) * Math.PI * 2, phi));
    rows.push(row);
  }
  builder.addGrid(rows, rigid('head'), { wrap: true, capStart: headPoint(0, 0), capEnd: headPoint(0, Math.PI) });
  return builder.build();
}
