import { Bone, BufferGeometry, Float32BufferAttribute, Group, Mesh, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { HairConfig, regionWeights, smoothstep } from './hairRegions';
import { HairSpring } from './hairSpring';

/** A hair lattice (bind-pose coordinates) and a head bone it can be driven by. */
function hairRig(points?: [number, number, number][]) {
  const positions: number[] = [];
  const normals: number[] = [];
  const lattice: [number, number, number][] = points ?? [];
  if (!points) {
    for (let x = -0.6; x <= 0.61; x += 0.15)
      for (let y = 1.2; y <= 3.01; y += 0.1)
        for (let z = -1.3; z <= 0.91; z += 0.1) lattice.push([x, y, z]);
  }
  for (const [x, y, z] of lattice) {
    positions.push(x, y, z);
    const length = Math.hypot(x, y - 2.2, z) || 1;
    normals.push(x / length, (y - 2.2) / length, z / length);
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new Float32BufferAttribute(positions, 3));
  geometry.setAttribute('normal', new Float32BufferAttribute(normals, 3));
  const world = new Group();
  const head = new Bone();
  head.position.set(0, 2.2, 0);
  const mesh = new Mesh(geometry);
  world.add(head, mesh);
  world.updateMatrixWorld(true);
  return { world, head, mesh, hair: new HairSpring(mesh, head), lattice };
}

/** Shakes the head hard in all directions for `frames` frames of 1/60 s. */
function shake(rig: ReturnType<typeof hairRig>, frames: number, amplitude = 0.4): void {
  for (let frame = 0; frame < frames; frame++) {
    const t = frame / 60;
    rig.head.position.set(amplitude * Math.sin(31 * t), 2.2 + amplitude * Math.cos(23 * t), amplitude * Math.sin(17 * t + 1));
    rig.head.rotation.set(1.2 * Math.sin(13 * t), 1.5 * Math.sin(11 * t), 0.8 * Math.cos(19 * t));
    rig.world.updateMatrixWorld(true);
    rig.hair.update(1 / 60, t);
  }
}

describe('hair regions', () => {
  it.each([
    { point: [0, 2.7, 0.8], expected: [0, 0, 0], why: 'above the bangs root' },
    { point: [0, 1.7, 0.9], expected: [0.5, 0.5, 0], why: 'bangs tip on the split line' },
    { point: [-0.5, 1.7, 0.9], expected: [1, 0, 0], why: 'bangs tip on the −x side' },
    { point: [0.5, 1.7, 0.9], expected: [0, 1, 0], why: 'bangs tip on the +x side' },
    { point: [0, 1.3, -1.25], expected: [0, 0, 1], why: 'ponytail tip' },
    { point: [0, 2.0, -1.25], expected: [0, 0, 0], why: 'above the ponytail root' },
    { point: [0.3, 1.5, 0], expected: [0, 0, 0], why: 'between the regions' },
  ])('weights $expected $why', ({ point, expected }) => {
    const weights = regionWeights(HairConfig, point[0], point[1], point[2]);
    weights.forEach((weight, i) => expect(weight).toBeCloseTo(expected[i], 12));
  });

  it('smoothstep runs from its root to its tip in either direction', () => {
    expect(smoothstep(2.65, 1.85, 2.65)).toBe(0);
    expect(smoothstep(2.65, 1.85, 1.85)).toBe(1);
    expect(smoothstep(2.65, 1.85, 2.25)).toBeCloseTo(0.5, 12);
    expect(smoothstep(-0.82, -1.18, -1.0)).toBeCloseTo(0.5, 12);
  });

  it('stores central-difference gradients per vertex, region and axis', () => {
    const point: [number, number, number] = [0.1, 2.1, 0.62];
    const { hair } = hairRig([point]);
    for (let region = 0; region < 3; region++) {
      for (let axis = 0; axis < 3; axis++) {
        const plus = [...point];
        const minus = [...point];
        plus[axis] += 1e-6;
        minus[axis] -= 1e-6;
        const analytic =
          (regionWeights(HairConfig, plus[0], plus[1], plus[2])[region] -
            regionWeights(HairConfig, minus[0], minus[1], minus[2])[region]) /
          2e-6;
        expect(hair.gradients[3 * region + axis]).toBeCloseTo(analytic, 3);
      }
    }
    expect(hair.gradients[3 * 1 + 1]).toBeLessThan(-0.5); // the +x bangs half grows downwards there
  });
});

describe('HairSpring', () => {
  it('never moves the vertices outside the regions, whatever the head does', () => {
    const rig = hairRig();
    shake(rig, 240);
    const snapshot = rig.hair.snapshot();
    expect(snapshot.maxDisplacement).toBeGreaterThan(0.01);
    expect(snapshot.rootError).toBe(0);
    const position = rig.mesh.geometry.getAttribute('position');
    rig.lattice.forEach(([x, y, z], v) => {
      const still = (z > -0.82 && z < 0.48) || (y >= 2.65 && z >= -0.82);
      if (!still) return;
      expect([position.getX(v), position.getY(v), position.getZ(v)]).toEqual([
        Math.fround(x),
        Math.fround(y),
        Math.fround(z),
      ]);
    });
    expect(snapshot.roots + snapshot.movingVertices).toBe(rig.lattice.length);
  });

  it('keeps the bangs inside their y and z bounds and the ponytail within 0.115', () => {
    const rig = hairRig();
    for (let round = 0; round < 20; round++) {
      shake(rig, 12, 1.5);
      for (const index of [0, 1]) {
        const offset = rig.hair.regions[index].offset;
        expect(offset.z).toBeGreaterThanOrEqual(-0.004);
        expect(offset.y).toBeGreaterThanOrEqual(-0.018);
        expect(offset.y).toBeLessThanOrEqual(0.026);
        expect(offset.length()).toBeLessThanOrEqual(0.065 + 1e-12);
      }
      expect(rig.hair.regions[2].offset.length()).toBeLessThanOrEqual(0.115 + 1e-12);
    }
  });

  it('turns a window moved 440 px up on a 440 px stage into 5.6 units and clamps the head speed to 18', () => {
    const rig = hairRig();
    const scale = 5.6 / 440;
    rig.hair.setScreenMotion({ x: 0, y: 0, at: 0 }, scale);
    rig.hair.update(0.016, 0); // first frame: history only
    expect(rig.hair.updates).toBe(0);
    rig.hair.setScreenMotion({ x: 0, y: -440, at: 16 }, scale);
    expect(rig.hair.screenPosition.toArray()).toEqual([0, 5.6, 0]);
    rig.hair.update(0.016, 0.016);
    expect(rig.hair.updates).toBe(1);
    // The smoothed history velocity moved towards (0, 18, 0): 5.6 / 0.016 = 350 was clamped to 18.
    const history = (rig.hair as unknown as { previousVelocity: Vector3 }).previousVelocity;
    expect(history.x).toBe(0);
    expect(history.y).toBeCloseTo(18 * (1 - Math.exp(-18 * 0.016)), 10);
  });

  it.each([
    { name: 'a 0.2 s step', dt: 0.2 },
    { name: 'a zero step (paused)', dt: 0 },
    { name: 'a missing step', dt: Number.NaN },
  ])('re-initialises instead of integrating on $name', ({ dt }) => {
    const rig = hairRig();
    rig.hair.update(1 / 60, 0);
    rig.hair.update(1 / 60, 1 / 60);
    expect(rig.hair.updates).toBe(1);
    const offsets = rig.hair.snapshot().offsets;
    rig.head.position.x += 1;
    rig.world.updateMatrixWorld(true);
    rig.hair.update(dt, 0.1);
    expect(rig.hair.updates).toBe(1);
    expect(rig.hair.snapshot().offsets).toEqual(offsets);
    // The next regular step starts from the new head position: no jump from the 1-unit move.
    rig.hair.update(1 / 60, 0.12);
    expect(rig.hair.regions[2].velocity.length()).toBeLessThan(0.05);
  });

  it('ignores motion records with non-finite values and restarts the history on reset', () => {
    const rig = hairRig();
    rig.hair.setScreenMotion({ x: 10, y: 20, at: 0 }, 0.01);
    rig.hair.setScreenMotion({ x: Number.NaN, y: 0, at: 1 }, 0.01);
    rig.hair.setScreenMotion({ x: 1, y: 1, at: 1 }, Number.POSITIVE_INFINITY);
    expect(rig.hair.screenPosition.toArray()).toEqual([0.1, -0.2, 0]);
    rig.hair.update(1 / 60, 0);
    expect(rig.hair.initialized).toBe(true);
    rig.hair.setScreenMotion({ x: 0, y: 0, at: 2, reset: true }, 0.01);
    expect(rig.hair.initialized).toBe(false);
  });

  it('tilts the normals with the deformation (Jacobian normals stay perpendicular to the deformed surface)', () => {
    const rig = hairRig();
    rig.hair.regions[0].offset.set(0.05, 0.02, 0.03);
    rig.hair.regions[1].offset.set(-0.04, -0.01, 0.02);
    rig.hair.regions[2].offset.set(0.03, -0.08, -0.06);
    rig.hair.deform();
    const normal = rig.mesh.geometry.getAttribute('normal');
    const deformed = (p: Vector3): Vector3 => {
      const w = regionWeights(HairConfig, p.x, p.y, p.z);
      const result = p.clone();
      rig.hair.regions.forEach((region, r) => result.addScaledVector(region.offset, w[r]));
      return result;
    };
    let checked = 0;
    rig.lattice.forEach(([x, y, z], v) => {
      const p = new Vector3(x, y, z);
      const w = regionWeights(HairConfig, x, y, z);
      if (w[0] + w[1] + w[2] < 0.05 || w[0] + w[1] + w[2] > 0.95) return;
      const n0 = new Vector3(rig.hair.restNormals[3 * v], rig.hair.restNormals[3 * v + 1], rig.hair.restNormals[3 * v + 2]);
      const n = new Vector3(normal.getX(v), normal.getY(v), normal.getZ(v));
      expect(n.length()).toBeCloseTo(1, 5);
      // Two tangents of the rest surface (perpendicular to n0), mapped through the deformation.
      const t1 = new Vector3().crossVectors(n0, new Vector3(0.3, 1, 0.2)).normalize();
      const t2 = new Vector3().crossVectors(n0, t1).normalize();
      for (const t of [t1, t2]) {
        const e = 1e-4;
        const mapped = deformed(p.clone().addScaledVector(t, e)).sub(deformed(p.clone().addScaledVector(t, -e)));
        expect(Math.abs(n.dot(mapped.normalize()))).toBeLessThan(2e-3);
      }
      checked += 1;
    });
    expect(checked).toBeGreaterThan(20);
  });

  it('keeps rest normals exactly where nothing is displaced', () => {
    const rig = hairRig([[0, 2.0, 0]]);
    rig.hair.regions[0].offset.set(0.05, 0, 0);
    rig.hair.deform();
    const normal = rig.mesh.geometry.getAttribute('normal');
    expect([normal.getX(0), normal.getY(0), normal.getZ(0)]).toEqual(Array.from(rig.hair.restNormals.slice(0, 3)));
  });

  it('sways in the breeze alone when the head is still', () => {
    const rig = hairRig();
    for (let frame = 0; frame < 120; frame++) rig.hair.update(1 / 60, frame / 60);
    const offsets = rig.hair.snapshot().offsets;
    for (const offset of offsets) {
      expect(Math.hypot(...offset)).toBeGreaterThan(0.0005);
      expect(Math.hypot(...offset)).toBeLessThan(0.006);
    }
  });

  it('copies the geometry so the loaded buffers stay untouched', () => {
    const geometry = new BufferGeometry();
    geometry.setAttribute('position', new Float32BufferAttribute([0, 1.3, -1.2], 3));
    geometry.setAttribute('normal', new Float32BufferAttribute([0, 0, -1], 3));
    const mesh = new Mesh(geometry);
    const hair = new HairSpring(mesh, new Bone());
    hair.regions[2].offset.set(0, 0, -0.1);
    hair.deform();
    expect(mesh.geometry).not.toBe(geometry);
    expect(geometry.getAttribute('position').getZ(0)).toBeCloseTo(-1.2, 6);
    expect(mesh.geometry.getAttribute('position').getZ(0)).toBeCloseTo(-1.3, 6);
  });
});
