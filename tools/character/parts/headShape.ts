import { Vector3 } from 'three';
import { smoothstep, vec } from '../math';

/**
 * The skull as a function of two angles, shared by the head mesh and everything that sits on it (hair,
 * clip). θ turns about +y starting at the front (+z) towards the character's right (−x); φ runs from the
 * crown (0) to the chin (π). With rows of growing φ and columns of growing θ a grid faces outwards.
 */
export const HEAD_CENTER = vec(0, 2.1, -0.02);

export function headDirection(theta: number, phi: number): Vector3 {
  return vec(-Math.sin(phi) * Math.sin(theta), Math.cos(phi), Math.sin(phi) * Math.cos(theta));
}

/** Rounded-box norm: above 2 the sphere squares off smoothly (no crease on the axes). */
const BOXINESS = 2.5;

export function headPoint(theta: number, phi: number): Vector3 {
  const d = headDirection(theta, phi);
  const norm = Math.pow(Math.abs(d.x) ** BOXINESS + Math.abs(d.y) ** BOXINESS + Math.abs(d.z) ** BOXINESS, 1 / BOXINESS);
  const s = 1 / norm;
  let x = 0.87 * d.x * s;
  const y = (d.y > 0 ? 0.75 : 0.77) * d.y * s;
  let z = (d.z > 0 ? 0.74 : 0.78) * d.z * s;
  // Soft cheeks that narrow into a small chin; the back of the jaw tucks in towards the neck.
  const low = smoothstep(-0.2, -1, d.y);
  const cheek = Math.exp(-(((d.y + 0.32) / 0.3) ** 2));
  x *= 1 + 0.04 * cheek - 0.36 * low ** 1.4;
  z *= d.z > 0 ? 1 + 0.03 * cheek - 0.1 * low ** 2 : 1 - 0.42 * low ** 1.2;
  return vec(x, y, z).add(HEAD_CENTER);
}

/** Outward unit normal by central differences. */
export function headNormal(theta: number, phi: number): Vector3 {
  const h = 1e-4;
  const safePhi = Math.min(Math.PI - 2 * h, Math.max(2 * h, phi));
  const dTheta = headPoint(theta + h, safePhi).sub(headPoint(theta - h, safePhi));
  const dPhi = headPoint(theta, safePhi + h).sub(headPoint(theta, safePhi - h));
  return dTheta.cross(dPhi).normalize();
}

/** The head point at height y on the meridian θ (searched on φ). */
export function headPointAtHeight(theta: number, y: number): { point: Vector3; phi: number } {
  let low = 0.001;
  let high = Math.PI - 0.001;
  for (let i = 0; i < 50; i++) {
    const mid = (low + high) / 2;
    if (headPoint(theta, mid).y > y) low = mid;
    else high = mid;
  }
  const phi = (low + high) / 2;
  return { point: headPoint(theta, phi), phi };
}

/** Angles of a direction from the head centre (inverse of `headDirection`). */
export function anglesOf(direction: Vector3): { theta: number; phi: number } {
  const d = direction.clone().normalize();
  return { theta: Math.atan2(-d.x, d.z), phi: Math.acos(Math.max(-1, Math.min(1, d.y))) };
}
