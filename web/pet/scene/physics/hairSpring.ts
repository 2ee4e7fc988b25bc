import { BufferAttribute, DynamicDrawUsage, Quaternion, Vector3, type Mesh, type Object3D } from 'three';
import { HairConfig, REGION_COUNT, regionField, type HairSettings } from './hairRegions';

const MAX_VELOCITY = 18;
const MAX_ACCELERATION = 70;
const MAX_ANGULAR_VELOCITY = 12;
const MAX_ANGULAR_ACCELERATION = 100;
/** Longest step still integrated; anything longer (a stall, a pause) restarts the motion history. */
const MAX_DT = 0.15;
const HISTORY_RATE = 18;
const PONYTAIL_FORCE_GAIN = 1.65;
const BANGS_MIN_Y = -0.018;
const BANGS_MAX_Y = 0.026;
/** The bangs may not swing into the face. */
const BANGS_MIN_Z = -0.004;

export interface HairRegionState {
  stiffness: number;
  damping: number;
  maxOffset: number;
  bangs: boolean;
  offset: Vector3;
  velocity: Vector3;
}

export interface ScreenMotion {
  x: number;
  y: number;
  at: number;
  reset?: boolean;
}

export interface HairSnapshot {
  roots: number;
  rootError: number;
  movingVertices: number;
  maxDisplacement: number;
  offsets: [number, number, number][];
  updates: number;
  screenPosition: [number, number, number];
}

const scratch = {
  position: new Vector3(),
  rotation: new Quaternion(),
  inverse: new Quaternion(),
  velocity: new Vector3(),
  acceleration: new Vector3(),
  force: new Vector3(),
  drag: new Vector3(),
  change: new Quaternion(),
  omega: new Vector3(),
  angular: new Vector3(),
  breeze: new Vector3(),
  spring: new Vector3(),
};

/**
 * Bangs and ponytail as damped springs on the hair mesh, driven by the head's acceleration and turning, a light
 * breeze and the pet window's motion on screen. Deforms the bind-pose vertices; skinning does the rest.
 */
export class HairSpring {
  readonly mesh: Mesh;
  readonly head: Object3D;
  readonly config: HairSettings;
  readonly restPositions: Float32Array;
  readonly restNormals: Float32Array;
  readonly weights: Float64Array;
  readonly gradients: Float64Array;
  readonly regions: HairRegionState[];
  readonly screenPosition = new Vector3();
  initialized = false;
  updates = 0;
  private readonly vertexCount: number;
  private readonly previousPosition = new Vector3();
  private readonly previousVelocity = new Vector3();
  private readonly previousRotation = new Quaternion();
  private readonly previousAngularVelocity = new Vector3();
  private readonly jacobian = new Float64Array(9);
  private offsets: Vector3[] = [];

  constructor(mesh: Mesh, head: Object3D, overrides: Partial<HairSettings> = {}) {
    this.mesh = mesh;
    this.head = head;
    this.config = { ...HairConfig, ...overrides };
    // Its own geometry: the deformation must not reach other users of the loaded buffers.
    mesh.geometry = mesh.geometry.clone();
    const position = mesh.geometry.getAttribute('position') as BufferAttribute;
    let normal = mesh.geometry.getAttribute('normal') as BufferAttribute | undefined;
    if (!normal) {
      mesh.geometry.computeVertexNormals();
      normal = mesh.geometry.getAttribute('normal') as BufferAttribute;
    }
    position.setUsage(DynamicDrawUsage);
    normal.setUsage(DynamicDrawUsage);
    this.vertexCount = position.count;
    this.restPositions = Float32Array.from({ length: position.count * 3 }, (_, i) =>
      position.getComponent(Math.floor(i / 3), i % 3),
    );
    this.restNormals = Float32Array.from({ length: normal.count * 3 }, (_, i) =>
      normal.getComponent(Math.floor(i / 3), i % 3),
    );
    const field = regionField(this.config, this.restPositions, this.vertexCount);
    this.weights = field.weights;
    this.gradients = field.gradients;
    const { bangs, ponytail } = this.config;
    const region = (parameters: typeof bangs | typeof ponytail, isBangs: boolean): HairRegionState => ({
      stiffness: parameters.stiffness,
      damping: parameters.damping,
      maxOffset: parameters.maxOffset,
      bangs: isBangs,
      offset: new Vector3(),
      velocity: new Vector3(),
    });
    this.regions = [region(bangs, true), region(bangs, true), region(ponytail, false)];
    this.offsets = this.regions.map((entry) => entry.offset);
  }

  /** The pet window's accumulated displacement on screen (logical pixels, y downwards). */
  setScreenMotion(record: ScreenMotion, scale: number): void {
    if (![record?.x, record?.y, record?.at, scale].every((value) => Number.isFinite(value))) return;
    this.screenPosition.set(record.x * scale, -record.y * scale, 0);
    if (record.reset === true) this.initialized = false;
  }

  update(dt: number, time: number): void {
    const { position: P, rotation: R, inverse: Rinv } = scratch;
    this.mesh.updateWorldMatrix(true, false);
    this.head.getWorldPosition(P).add(this.screenPosition);
    this.head.getWorldQuaternion(R);

    if (!dt || !(dt <= MAX_DT) || !this.initialized) {
      this.previousPosition.copy(P);
      this.previousVelocity.set(0, 0, 0);
      this.previousRotation.copy(R);
      this.previousAngularVelocity.set(0, 0, 0);
      this.initialized = true;
      return;
    }
    Rinv.copy(R).invert();

    const V = scratch.velocity.copy(P).sub(this.previousPosition).divideScalar(dt).clampLength(0, MAX_VELOCITY);
    const accel = scratch.acceleration.copy(V).sub(this.previousVelocity).divideScalar(dt).clampLength(0, MAX_ACCELERATION);
    const F = scratch.force.copy(accel).applyQuaternion(Rinv).multiplyScalar(-this.config.inertia);
    F.add(scratch.drag.copy(V).applyQuaternion(Rinv).multiplyScalar(-this.config.airDrag));

    const D = scratch.change.copy(this.previousRotation).invert().premultiply(R);
    if (D.w < 0) D.set(-D.x, -D.y, -D.z, -D.w);
    const n = Math.hypot(D.x, D.y, D.z);
    const omega = scratch.omega;
    if (n <= 1e-7) omega.set(0, 0, 0);
    else {
      const angle = 2 * Math.atan2(n, D.w);
      omega.set(D.x, D.y, D.z).multiplyScalar(angle / (n * dt));
    }
    omega.clampLength(0, MAX_ANGULAR_VELOCITY);
    const A = scratch.angular
      .copy(omega)
      .sub(this.previousAngularVelocity)
      .divideScalar(dt)
      .clampLength(0, MAX_ANGULAR_ACCELERATION)
      .applyQuaternion(Rinv);
    const k = this.config.angularInertia;
    F.x += k * A.z;
    F.y -= k * A.x;
    F.z += k * A.y;

    const history = 1 - Math.exp(-HISTORY_RATE * dt);
    this.previousPosition.copy(P);
    this.previousVelocity.lerp(V, history);
    this.previousRotation.copy(R);
    this.previousAngularVelocity.lerp(omega, history);

    const steps = Math.ceil(dt / this.config.maxStep);
    const h = dt / steps;
    const strength = this.config.airStrength;
    this.regions.forEach((region, i) => {
      const breeze = scratch.breeze.set(
        strength * Math.sin(1.7 * time + 0.9 * i),
        strength * 0.35 * Math.cos(2.1 * time + 0.7 * i),
        strength * 0.5 * Math.sin(1.3 * time + i),
      );
      const gain = region.bangs ? 1 : PONYTAIL_FORCE_GAIN;
      const { offset, velocity, stiffness, damping, maxOffset } = region;
      const decay = Math.exp(-damping * h);
      for (let step = 0; step < steps; step++) {
        velocity.addScaledVector(F, h * gain);
        velocity.addScaledVector(scratch.spring.copy(breeze).sub(offset), stiffness * h);
        velocity.multiplyScalar(decay);
        offset.addScaledVector(velocity, h);
        const lengthSq = offset.lengthSq();
        if (lengthSq > maxOffset * maxOffset) {
          offset.setLength(maxOffset);
          const outward = velocity.dot(offset);
          if (outward > 0) velocity.addScaledVector(offset, -outward / offset.lengthSq());
        }
        if (region.bangs) {
          offset.y = Math.min(BANGS_MAX_Y, Math.max(BANGS_MIN_Y, offset.y));
          if (offset.z < BANGS_MIN_Z) {
            offset.z = BANGS_MIN_Z;
            velocity.z = Math.max(0, velocity.z);
          }
        }
      }
    });
    this.deform();
    this.updates += 1;
  }

  /** Writes the displaced positions and, through the deformation's Jacobian, the matching normals. */
  deform(): void {
    const geometry = this.mesh.geometry;
    const position = geometry.getAttribute('position') as BufferAttribute;
    const normal = geometry.getAttribute('normal') as BufferAttribute;
    const { weights, gradients, restPositions, restNormals } = this;
    const o = this.offsets;
    const J = this.jacobian;
    for (let v = 0; v < this.vertexCount; v++) {
      const w0 = weights[3 * v];
      const w1 = weights[3 * v + 1];
      const w2 = weights[3 * v + 2];
      const dx = o[0].x * w0 + o[1].x * w1 + o[2].x * w2;
      const dy = o[0].y * w0 + o[1].y * w1 + o[2].y * w2;
      const dz = o[0].z * w0 + o[1].z * w1 + o[2].z * w2;
      const p = 3 * v;
      position.setXYZ(v, restPositions[p] + dx, restPositions[p + 1] + dy, restPositions[p + 2] + dz);
      const nx0 = restNormals[p];
      const ny0 = restNormals[p + 1];
      const nz0 = restNormals[p + 2];
      if (dx === 0 && dy === 0 && dz === 0) {
        normal.setXYZ(v, nx0, ny0, nz0);
        continue;
      }
      // J[i][j] = δij + Σ o_r[i] ∂w_r/∂x_j, row-major.
      for (let i = 0; i < 3; i++) {
        for (let j = 0; j < 3; j++) {
          let sum = i === j ? 1 : 0;
          for (let r = 0; r < REGION_COUNT; r++) sum += o[r].getComponent(i) * gradients[9 * v + 3 * r + j];
          J[3 * i + j] = sum;
        }
      }
      // (J⁻¹)ᵀ = cofactor(J) ÷ det; the positive factor drops out in the normalisation, its sign does not.
      const [a, b, c, d, e, f, g, hh, k] = J;
      const c00 = e * k - f * hh;
      const c01 = f * g - d * k;
      const c02 = d * hh - e * g;
      const c10 = c * hh - b * k;
      const c11 = a * k - c * g;
      const c12 = b * g - a * hh;
      const c20 = b * f - c * e;
      const c21 = c * d - a * f;
      const c22 = a * e - b * d;
      const det = a * c00 + b * c01 + c * c02;
      if (det === 0) {
        normal.setXYZ(v, nx0, ny0, nz0);
        continue;
      }
      let nx = c00 * nx0 + c01 * ny0 + c02 * nz0;
      let ny = c10 * nx0 + c11 * ny0 + c12 * nz0;
      let nz = c20 * nx0 + c21 * ny0 + c22 * nz0;
      const scale = Math.sign(det) / (Math.hypot(nx, ny, nz) || 1);
      nx *= scale;
      ny *= scale;
      nz *= scale;
      normal.setXYZ(v, nx, ny, nz);
    }
    position.needsUpdate = true;
    normal.needsUpdate = true;
  }

  snapshot(): HairSnapshot {
    const position = this.mesh.geometry.getAttribute('position') as BufferAttribute;
    let roots = 0;
    let rootError = 0;
    let moving = 0;
    let maxDisplacement = 0;
    for (let v = 0; v < this.vertexCount; v++) {
      const p = 3 * v;
      const displacement = Math.hypot(
        position.getX(v) - this.restPositions[p],
        position.getY(v) - this.restPositions[p + 1],
        position.getZ(v) - this.restPositions[p + 2],
      );
      maxDisplacement = Math.max(maxDisplacement, displacement);
      const total = this.weights[3 * v] + this.weights[3 * v + 1] + this.weights[3 * v + 2];
      if (total === 0) {
        roots += 1;
        rootError = Math.max(rootError, displacement);
      } else moving += 1;
    }
    return {
      roots,
      rootError,
      movingVertices: moving,
      maxDisplacement,
      offsets: this.regions.map((region) => region.offset.toArray() as [number, number, number]),
      updates: this.updates,
      screenPosition: this.screenPosition.toArray() as [number, number, number],
    };
  }
}
