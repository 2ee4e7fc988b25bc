import { Vector3 } from 'three';
import type { MeshBuilder, WeightField } from './meshBuilder';

export interface BlobShape {
  readonly center: Vector3;
  /** A right-handed frame (x × y = z); the blob's poles lie on ±y. */
  readonly axes: readonly [Vector3, Vector3, Vector3];
  readonly radii: readonly [number, number, number];
  /** 2 is an ellipsoid; larger values square it off smoothly. */
  readonly boxiness: number;
  readonly rows: number;
  readonly columns: number;
  /** Optional reshaping of each point in the blob's local frame (before placement). */
  readonly reshape?: (local: Vector3) => Vector3;
}

/** A closed rounded solid: a rounded box or ellipsoid with poles on its y axis. */
export function addBlob(builder: MeshBuilder, shape: BlobShape, field: WeightField): void {
  const point = (theta: number, phi: number): Vector3 => {
    const d = new Vector3(-Math.sin(phi) * Math.sin(theta), Math.cos(phi), Math.sin(phi) * Math.cos(theta));
    const p = shape.boxiness;
    const s = 1 / Math.pow(Math.abs(d.x) ** p + Math.abs(d.y) ** p + Math.abs(d.z) ** p, 1 / p);
    let local = new Vector3(d.x * s * shape.radii[0], d.y * s * shape.radii[1], d.z * s * shape.radii[2]);
    if (shape.reshape) local = shape.reshape(local);
    return shape.center
      .clone()
      .addScaledVector(shape.axes[0], local.x)
      .addScaledVector(shape.axes[1], local.y)
      .addScaledVector(shape.axes[2], local.z);
  };
  const rows: Vector3[][] = [];
  for (let i = 1; i < shape.rows; i++) {
    const phi = (i / shape.rows) * Math.PI;
    const row: Vector3[] = [];
    for (let j = 0; j < shape.columns; j++) row.push(point((j / shape.columns) * Math.PI * 2, phi));
    rows.push(row);
  }
  builder.addGrid(rows, field, { wrap: true, capStart: point(0, 0), capEnd: point(0, Math.PI) });
}
