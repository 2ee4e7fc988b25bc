import { Box3, Mesh, Quaternion, QuaternionKeyframeTrack, Raycaster, SkinnedMesh, Vector3, VectorKeyframeTrack, InterpolateLinear, type Bone } from 'three';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCharacter, type LoadedCharacter } from './testSupport/loadCharacter';

/** Loader names: GLTFLoader drops "." from node names. */
const MESH_NAMES = ['内搭短袖', '右靴', '头', '头发', '立方体001', '身体', '长外套', '长裤'];

const FINGERS = ['thumb', 'index', 'middle', 'ring', 'little'];
const SEGMENTS = ['proximal', 'intermediate', 'distal'];

/** child → parent, as the scene and its foot solver expect them (loader names). */
function expectedParents(): Map<string, string | null> {
  const parents = new Map<string, string | null>([
    ['hips', null],
    ['spine', 'hips'],
    ['chest', 'spine'],
    ['neck', 'chest'],
    ['head', 'neck'],
    ['eyeL', 'head'],
    ['eyeR', 'head'],
  ]);
  for (const s of ['L', 'R']) {
    parents.set(`shoulder${s}`, 'chest');
    parents.set(`upper_arm${s}`, `shoulder${s}`);
    parents.set(`lower_arm${s}`, `upper_arm${s}`);
    parents.set(`hand${s}`, `lower_arm${s}`);
    for (const finger of FINGERS) {
      SEGMENTS.forEach((segment, i) => parents.set(`${finger}_${segment}${s}`, i === 0 ? `hand${s}` : `${finger}_${SEGMENTS[i - 1]}${s}`));
    }
    parents.set(`upper_leg${s}`, 'hips');
    parents.set(`lower_leg${s}`, `upper_leg${s}`);
    parents.set(`foot${s}`, `lower_leg${s}`);
    parents.set(`toes${s}`, `foot${s}`);
  }
  return parents;
}

const CLIPS: [string, number][] = [
  ['Idle_Loop', 2.5],
  ['Walk_Loop', 1.3333],
  ['Jog_Fwd_Loop', 0.9167],
  ['Dance_Loop', 1.0],
  ['Sitting_Idle_Loop', 1.6667],
  ['Jump_Start', 1.3333],
  ['Jump_Loop', 2.5],
  ['Jump_Land', 1.25],
  ['Crouch_Idle_Loop', 2.9167],
  ['Idle_Talking_Loop', 2.9167],
];
const LOOPS = ['Idle_Loop', 'Walk_Loop', 'Jog_Fwd_Loop', 'Dance_Loop', 'Sitting_Idle_Loop', 'Crouch_Idle_Loop', 'Idle_Talking_Loop', 'Jump_Loop'];

/** The eye projector's default box and the hair springs' regions, in model space. */
const EYE_BOX = { minX: -0.73, maxX: 0.73, minY: 1.4512, maxY: 2.1288, minZ: 0.275, maxZ: 1.125 };

function smoothstep(a: number, c: number, v: number): number {
  const n = Math.min(1, Math.max(0, (v - a) / (c - a)));
  return n * n * (3 - 2 * n);
}

let model: LoadedCharacter;
beforeAll(async () => {
  model = await loadCharacter();
});

describe('character model: structure', () => {
  it('has one scene whose armature root holds the eight meshes in traversal order', () => {
    expect(model.json['scenes']).toHaveLength(1);
    expect(model.scene.children).toHaveLength(1);
    const armature = model.scene.children[0]!;
    expect(model.meshes.map((mesh) => mesh.name)).toEqual(MESH_NAMES);
    for (const mesh of model.meshes) expect(mesh.parent).toBe(armature);
    const hips = armature.children.find((child) => child.name === 'hips');
    expect((hips as Bone | undefined)?.isBone).toBe(true);
    const nodeNames = (model.json['nodes'] as { name: string }[]).map((node) => node.name);
    expect(nodeNames).toContain('立方体.001');
  });

  it('skins every mesh with one shared skeleton of 53 bones named and chained as expected', () => {
    const skeleton = model.meshes[0]!.skeleton;
    for (const mesh of model.meshes) {
      expect(mesh).toBeInstanceOf(SkinnedMesh);
      expect(mesh.skeleton).toBe(skeleton);
    }
    const parents = expectedParents();
    expect(skeleton.bones).toHaveLength(53);
    expect(new Set(skeleton.bones.map((bone) => bone.name))).toEqual(new Set(parents.keys()));
    for (const bone of skeleton.bones) {
      const parent = parents.get(bone.name)!;
      if (parent === null) expect((bone.parent as Bone).isBone).toBeFalsy();
      else expect(bone.parent?.name, bone.name).toBe(parent);
    }
  });

  it('carries no materials, textures or images', () => {
    for (const key of ['materials', 'textures', 'images', 'samplers']) expect(model.json[key], key).toBeUndefined();
    for (const mesh of model.json['meshes'] as { primitives: Record<string, unknown>[] }[]) {
      for (const primitive of mesh.primitives) expect(primitive['material']).toBeUndefined();
    }
  });

  it('gives every vertex at most four influences summing to one, never on the eye bones', () => {
    const skeleton = model.meshes[0]!.skeleton;
    const eyes = new Set(['eyeL', 'eyeR'].map((name) => skeleton.bones.findIndex((bone) => bone.name === name)));
    for (const mesh of model.meshes) {
      const index = mesh.geometry.getAttribute('skinIndex');
      const weight = mesh.geometry.getAttribute('skinWeight');
      for (let v = 0; v < weight.count; v++) {
        let sum = 0;
        for (let k = 0; k < 4; k++) {
          const w = weight.getComponent(v, k);
          sum += w;
          if (w > 0) expect(eyes.has(index.getComponent(v, k)), `${mesh.name} vertex ${v}`).toBe(false);
        }
        expect(Math.abs(sum - 1), `${mesh.name} vertex ${v}`).toBeLessThan(1e-5);
      }
    }
  });

  it('keeps the head in the low thousands of triangles and the hair around a thousand vertices', () => {
    const head = model.meshes.find((mesh) => mesh.name === '头')!;
    const hair = model.meshes.find((mesh) => mesh.name === '头发')!;
    const headTriangles = head.geometry.index!.count / 3;
    expect(headTriangles).toBeGreaterThanOrEqual(1000);
    expect(headTriangles).toBeLessThanOrEqual(3000);
    expect(hair.geometry.getAttribute('position').count).toBeGreaterThanOrEqual(700);
    expect(hair.geometry.getAttribute('position').count).toBeLessThanOrEqual(1300);
  });
});

describe('character model: bind pose', () => {
  it('spans about x −1.20…1.18, y −0.027…3.13, z −1.27…1.00', () => {
    const box = new Box3().setFromObject(model.scene);
    const cases: [string, number, number, number][] = [
      ['min x', box.min.x, -1.2, 0.06],
      ['max x', box.max.x, 1.18, 0.06],
      ['min y', box.min.y, -0.027, 0.02],
      ['max y', box.max.y, 3.13, 0.04],
      ['min z', box.min.z, -1.27, 0.08],
      ['max z', box.max.z, 1.0, 0.08],
    ];
    for (const [label, actual, expected, tolerance] of cases) expect(Math.abs(actual - expected), `${label} = ${actual}`).toBeLessThanOrEqual(tolerance);
  });

  it('faces +z: toes ahead of the ankles, the face ahead of the back of the head', () => {
    const world = (name: string) => model.meshes[0]!.skeleton.getBoneByName(name)!.getWorldPosition(new Vector3());
    for (const side of ['L', 'R']) expect(world(`toes${side}`).z).toBeGreaterThan(world(`foot${side}`).z + 0.1);
    // The character's left hand is on +x.
    expect(world('handL').x).toBeGreaterThan(0.3);
    expect(world('handR').x).toBeLessThan(-0.3);
  });

  it('puts the front of the head inside the eye projector box, with the eyes and mouth on the face', () => {
    const head = model.meshes.find((mesh) => mesh.name === '头')!;
    const ray = new Raycaster();
    const hitZ = (x: number, y: number): number | null => {
      ray.set(new Vector3(x, y, 5), new Vector3(0, 0, -1));
      const hits = ray.intersectObject(head as Mesh, false);
      return hits.length ? hits[0]!.point.z : null;
    };
    // The face art: lids and brows fill x ±0.73 between y 1.76 and 2.13, the irises reach down to y 1.6
    // within x ±0.58; the mouth sits at x 0, y ≈ 1.45…1.5.
    const points: [number, number][] = [];
    for (let x = EYE_BOX.minX; x <= EYE_BOX.maxX + 1e-9; x += 0.073) {
      for (let y = 1.6; y <= EYE_BOX.maxY; y += 0.0265) if (y >= 1.76 || Math.abs(x) <= 0.58) points.push([x, y]);
    }
    for (let x = -0.05; x <= 0.05; x += 0.025) for (let y = 1.45; y <= 1.5; y += 0.025) points.push([x, y]);
    for (const [x, y] of points) {
      const z = hitZ(x, y);
      const where = `head front at ${x.toFixed(2)}, ${y.toFixed(2)}`;
      expect(z, where).not.toBeNull();
      expect(z!, where).toBeGreaterThanOrEqual(EYE_BOX.minZ);
      expect(z!, where).toBeLessThanOrEqual(EYE_BOX.maxZ);
    }
  });

  it('has bangs in front of the face and a ponytail behind where the hair springs look for them', () => {
    const hair = model.meshes.find((mesh) => mesh.name === '头发')!;
    const position = hair.geometry.getAttribute('position');
    const bangs = { left: 0, right: 0 };
    let ponytail = 0;
    for (let v = 0; v < position.count; v++) {
      const x = position.getX(v);
      const y = position.getY(v);
      const z = position.getZ(v);
      const b = smoothstep(2.65, 1.85, y) * smoothstep(0.48, 0.78, z);
      const q = smoothstep(-0.82, -1.18, z) * smoothstep(1.9, 1.4, y);
      if (b > 0.5) bangs[x < 0 ? 'right' : 'left'] += 1;
      if (q > 0.5) ponytail += 1;
    }
    // Both bangs halves and the tail have vertices that the springs move strongly.
    expect(bangs.left).toBeGreaterThanOrEqual(10);
    expect(bangs.right).toBeGreaterThanOrEqual(10);
    expect(ponytail).toBeGreaterThanOrEqual(10);
  });

  it('stands on the ground: the boot soles are the lowest point, near y 0', () => {
    const boots = model.meshes.find((mesh) => mesh.name === '右靴')!;
    boots.geometry.computeBoundingBox();
    expect(boots.geometry.boundingBox!.min.y).toBeCloseTo(new Box3().setFromObject(model.scene).min.y, 5);
    expect(Math.abs(boots.geometry.boundingBox!.min.y)).toBeLessThan(0.04);
  });
});

describe('character model: clips', () => {
  it('has the ten clips in order with their durations', () => {
    expect(model.animations.map((clip) => clip.name)).toEqual(CLIPS.map(([name]) => name));
    for (const [name, duration] of CLIPS) expect(model.animations.find((clip) => clip.name === name)!.duration, name).toBeCloseTo(duration, 3);
  });

  it('animates the rotation of every bone but the eyes and the position of the hips, linearly', () => {
    const bones = [...expectedParents().keys()].filter((name) => name !== 'eyeL' && name !== 'eyeR');
    const expected = [...bones.map((name) => `${name}.quaternion`), 'hips.position'].sort();
    for (const clip of model.animations) {
      expect(clip.tracks.map((track) => track.name).sort(), clip.name).toEqual(expected);
      for (const track of clip.tracks) {
        expect(track.getInterpolation()).toBe(InterpolateLinear);
        expect(track instanceof QuaternionKeyframeTrack || (track instanceof VectorKeyframeTrack && track.name === 'hips.position')).toBe(true);
      }
    }
    for (const animation of model.json.animations) for (const sampler of animation.samplers) expect(sampler.interpolation).toBe('LINEAR');
  });

  it('ends every loop on its first pose, so repeating does not pop', () => {
    for (const name of LOOPS) {
      const clip = model.animations.find((c) => c.name === name)!;
      for (const track of clip.tracks) {
        const size = track.getValueSize();
        const first = Array.from(track.values.slice(0, size));
        const last = Array.from(track.values.slice(track.values.length - size));
        if (size === 4) {
          const dot = Math.abs(new Quaternion(...(first as [number, number, number, number])).dot(new Quaternion(...(last as [number, number, number, number]))));
          expect(dot, `${name} ${track.name}`).toBeGreaterThan(1 - 1e-6);
        } else {
          last.forEach((value, i) => expect(value, `${name} ${track.name}`).toBeCloseTo(first[i]!, 5));
        }
      }
    }
  });

  it('lands into the standing pose the idle clip starts with', () => {
    const land = model.animations.find((c) => c.name === 'Jump_Land')!;
    const idle = model.animations.find((c) => c.name === 'Idle_Loop')!;
    for (const track of land.tracks) {
      const other = idle.tracks.find((t) => t.name === track.name)!;
      const size = track.getValueSize();
      const end = track.values.slice(track.values.length - size);
      const start = other.values.slice(0, size);
      if (size === 4) expect(Math.abs(new Quaternion().fromArray(end).dot(new Quaternion().fromArray(start))), track.name).toBeGreaterThan(1 - 1e-6);
      else for (let i = 0; i < size; i++) expect(end[i], track.name).toBeCloseTo(start[i]!, 4);
    }
  });
});
