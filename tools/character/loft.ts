import { Vector3 } from 'three';

/** A point of a path with a rotation-minimising frame; normal × binormal = tangent. */
export interface PathFrame {
  readonly origin: Vector3;
  readonly tangent: Vector3;
  readonly normal: Vector3;
  readonly binormal: Vector3;
}

/**
 * Frames along a polyline, the normal carried by parallel transport from `startNormal` (made
 * perpendicular to the first tangent), so cross-sections do not twist along bends.
 */
export function pathFrames(path: readonly Vector3[], startNormal: Vector3): PathFrame[] {
  const frames: PathFrame[] = [];
  let normal = startNormal.clone();
  let previousTangent: Vector3 | null = null;
  path.forEach((origin, i) => {
    const before = path[Math.max(0, i - 1)]!;
    const after = path[Math.min(path.length - 1, i + 1)]!;
    const tangent = after.clone().sub(before).normalize();
    if (previousTangent) {
      const axis = previousTangent.clone().cross(tangent);
      const sin = axis.length();
      if (sin > 1e-9) {
        const angle = Math.atan2(sin, previousTangent.dot(tangent));
        normal.applyAxisAngle(axis.divideScalar(sin), angle);
      }
    }
    normal = normal.addScaledVector(tangent, -normal.dot(tangent)).normalize();
    const binormal = tangent.clone().cross(normal);
    frames.push({ origin: origin.clone(), tangent, normal: normal.clone(), binormal });
    previousTangent = tangent;
  });
  return frames;
}

/** Cross-section offset [along normal, along binormal] of row `row` at angle θ. */
export type Profile = (row: number, theta: number) => readonly [number, number];

/** Rows of a closed tube around the frames, `segments` points per row. */
export function tubeRows(frames: readonly PathFrame[], segments: number, profile: Profile): Vector3[][] {
  return frames.map((frame, row) => {
    const points: Vector3[] = [];
    for (let j = 0; j < segments; j++) {
      const theta = (j / segments) * Math.PI * 2;
      const [u, v] = profile(row, theta);
      points.push(frame.origin.clone().addScaledVector(frame.normal, u).addScaledVector(frame.binormal, v));
    }
    return points;
  });
}

/** Points along a Catmull–Rom curve through the control points (centripetal-free, uniform). */
export function catmullRom(points: readonly Vector3[], samples: number): Vector3[] {
  const out: Vector3[] = [];
  const last = points.length - 1;
  for (let s = 0; s < samples; s++) {
    const t = (s / (samples - 1)) * last;
    const i = Math.min(last - 1, Math.floor(t));
    const u = t - i;
    const p0 = points[Math.max(0, i - 1)]!;
    const p1 = points[i]!;
    const p2 = points[i + 1]!;
    const p3 = points[Math.min(last, i + 2)]!;
    const u2 = u * u;
    const u3 = u2 * u;
    const point = new Vector3();
    point.addScaledVector(p0, -0.5 * u3 + u2 - 0.5 * u);
    point.addScaledVector(p1, 1.5 * u3 - 2.5 * u2 + 1);
    point.addScaledVector(p2, -1.5 * u3 + 2 * u2 + 0.5 * u);
    point.addScaledVector(p3, 0.5 * u3 - 0.5 * u2);
    out.push(point);
  }
  return out;
}
