/**
 * The hair's three spring regions (the bangs' two halves and the ponytail) as smooth per-vertex weights over
 * the hair mesh's bind-pose coordinates, and their gradients for the deformation's normals.
 */

export interface BangsParameters {
  rootY: number;
  tipY: number;
  frontRootZ: number;
  frontTipZ: number;
  stiffness: number;
  damping: number;
  maxOffset: number;
}

export interface PonytailParameters {
  rootZ: number;
  tipZ: number;
  rootY: number;
  tipY: number;
  stiffness: number;
  damping: number;
  maxOffset: number;
}

export interface HairSettings {
  bangs: BangsParameters;
  ponytail: PonytailParameters;
  inertia: number;
  angularInertia: number;
  airDrag: number;
  airStrength: number;
  maxStep: number;
}

export const HairConfig: Readonly<HairSettings> = Object.freeze({
  bangs: Object.freeze({ rootY: 2.65, tipY: 1.85, frontRootZ: 0.48, frontTipZ: 0.78, stiffness: 95, damping: 10, maxOffset: 0.065 }),
  ponytail: Object.freeze({ rootZ: -0.82, tipZ: -1.18, rootY: 1.9, tipY: 1.4, stiffness: 56, damping: 7.8, maxOffset: 0.115 }),
  inertia: 0.035,
  angularInertia: 0.012,
  airDrag: 0.18,
  airStrength: 0.0035,
  maxStep: 1 / 120,
});

export const REGION_COUNT = 3;
/** Half width of the blend between the two bangs halves, around x = 0. */
const BANGS_SPLIT = 0.22;
const GRADIENT_STEP = 0.001;

/** 0 at `a`, 1 at `c` (either may be the larger), smooth in between. */
export function smoothstep(a: number, c: number, v: number): number {
  const n = Math.min(1, Math.max(0, (v - a) / (c - a)));
  return n * n * (3 - 2 * n);
}

/** Memberships [bangs −x half, bangs +x half, ponytail] of a bind-pose point. */
export function regionWeights(config: HairSettings, x: number, y: number, z: number): [number, number, number] {
  const { bangs, ponytail } = config;
  const b = smoothstep(bangs.rootY, bangs.tipY, y) * smoothstep(bangs.frontRootZ, bangs.frontTipZ, z);
  const s = smoothstep(-BANGS_SPLIT, BANGS_SPLIT, x);
  const q = smoothstep(ponytail.rootZ, ponytail.tipZ, z) * smoothstep(ponytail.rootY, ponytail.tipY, y);
  return [b * (1 - s), b * s, q];
}

export interface RegionField {
  /** 3 per vertex: the memberships of regions 0, 1, 2. */
  weights: Float64Array;
  /** 9 per vertex, index 9 v + 3 region + axis: ∂weight/∂x, ∂y, ∂z by central differences. */
  gradients: Float64Array;
}

export function regionField(config: HairSettings, positions: ArrayLike<number>, vertexCount: number): RegionField {
  const weights = new Float64Array(vertexCount * REGION_COUNT);
  const gradients = new Float64Array(vertexCount * REGION_COUNT * 3);
  const p = [0, 0, 0];
  for (let v = 0; v < vertexCount; v++) {
    p[0] = positions[3 * v];
    p[1] = positions[3 * v + 1];
    p[2] = positions[3 * v + 2];
    weights.set(regionWeights(config, p[0], p[1], p[2]), REGION_COUNT * v);
    for (let axis = 0; axis < 3; axis++) {
      const plus = [...p];
      const minus = [...p];
      plus[axis] += GRADIENT_STEP;
      minus[axis] -= GRADIENT_STEP;
      const high = regionWeights(config, plus[0], plus[1], plus[2]);
      const low = regionWeights(config, minus[0], minus[1], minus[2]);
      for (let region = 0; region < REGION_COUNT; region++) {
        gradients[9 * v + 3 * region + axis] = (high[region] - low[region]) / (2 * GRADIENT_STEP);
      }
    }
  }
  return { weights, gradients };
}
