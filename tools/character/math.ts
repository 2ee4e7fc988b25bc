import { Quaternion, Vector3 } from 'three';

/** Cubic Hermite step: 0 at or before `edge0`, 1 at or after `edge1`; edges may be given in either order. */
export function smoothstep(edge0: number, edge1: number, value: number): number {
  if (edge0 === edge1) return value < edge0 ? 0 : 1;
  const n = Math.min(1, Math.max(0, (value - edge0) / (edge1 - edge0)));
  return n * n * (3 - 2 * n);
}

export function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

export function lerp(a: number, b: number, t: number): number {
  return a + (b - a) * t;
}

export const DEG = Math.PI / 180;

export function vec(x: number, y: number, z: number): Vector3 {
  return new Vector3(x, y, z);
}

/** Rotation of `angle` radians about `axis` (need not be normalised). */
export function axisAngle(axis: Vector3, angle: number): Quaternion {
  return new Quaternion().setFromAxisAngle(axis.clone().normalize(), angle);
}

export const AXIS_X = Object.freeze(new Vector3(1, 0, 0));
export const AXIS_Y = Object.freeze(new Vector3(0, 1, 0));
export const AXIS_Z = Object.freeze(new Vector3(0, 0, 1));

/**
 * Signed power used by superellipses: keeps the sign, raises the magnitude. Exponents below 1 square the
 * shape off, above 1 make it pointier.
 */
export function signedPow(value: number, exponent: number): number {
  return Math.sign(value) * Math.pow(Math.abs(value), exponent);
}

/** Point on a superellipse of half-axes a, b at angle θ (exponent 2 = ellipse, larger = boxier). */
export function superellipse(theta: number, a: number, b: number, exponent: number): [number, number] {
  const e = 2 / exponent;
  return [a * signedPow(Math.cos(theta), e), b * signedPow(Math.sin(theta), e)];
}
