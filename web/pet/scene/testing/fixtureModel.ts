/**
 * A small stand-in for the character model, built directly from three.js objects as the glTF loader would hand
 * them over: an armature group with the 53 bones (loader names, dots removed), skinned box meshes bound to one
 * skeleton, a hair lattice around the head, and the ten clips with their durations.
 */
import {
  AnimationClip,
  Bone,
  BoxGeometry,
  BufferGeometry,
  Float32BufferAttribute,
  Group,
  Quaternion,
  QuaternionKeyframeTrack,
  Skeleton,
  SkinnedMesh,
  Uint16BufferAttribute,
  Vector3,
  VectorKeyframeTrack,
  MeshBasicMaterial,
} from 'three';

export interface FixtureOptions {
  withHead?: boolean;
  withHair?: boolean;
  withFeet?: boolean;
}

export interface FixtureModel {
  /** The loader's scene: the armature root holding meshes and bones. */
  scene: Group;
  animations: AnimationClip[];
}

const FINGERS = ['thumb', 'index', 'middle', 'ring', 'little'];
const SEGMENTS = ['proximal', 'intermediate', 'distal'];

/** [dotted name, parent dotted name, offset from the parent]. */
function boneLayout(options: Required<FixtureOptions>): [string, string | null, [number, number, number]][] {
  const layout: [string, string | null, [number, number, number]][] = [
    ['hips', null, [0, 1.2, 0]],
    ['spine', 'hips', [0, 0.25, 0]],
    ['chest', 'spine', [0, 0.3, 0]],
    ['neck', 'chest', [0, 0.35, 0]],
  ];
  const headName = options.withHead ? 'head' : 'skull';
  layout.push([headName, 'neck', [0, 0.15, 0]]);
  layout.push(['eye.L', headName, [0.2, 0.2, 0.4]], ['eye.R', headName, [-0.2, 0.2, 0.4]]);
  for (const [side, sign] of [['L', 1], ['R', -1]] as const) {
    layout.push(
      [`shoulder.${side}`, 'chest', [0.12 * sign, 0.25, 0]],
      [`upper_arm.${side}`, `shoulder.${side}`, [0.2 * sign, 0, 0]],
      [`lower_arm.${side}`, `upper_arm.${side}`, [0.35 * sign, 0, 0]],
      [`hand.${side}`, `lower_arm.${side}`, [0.3 * sign, 0, 0]],
    );
    FINGERS.forEach((finger, index) => {
      let parent = `hand.${side}`;
      for (const segment of SEGMENTS) {
        const name = `${finger}_${segment}.${side}`;
        const offset: [number, number, number] =
          parent.startsWith('hand') ? [0.06 * sign, 0, 0.04 * (index - 2)] : [0.04 * sign, 0, 0];
        layout.push([name, parent, offset]);
        parent = name;
      }
    });
    const foot = options.withFeet ? `foot.${side}` : `ankle.${side}`;
    layout.push(
      [`upper_leg.${side}`, 'hips', [0.2 * sign, -0.05, 0]],
      // A slight knee bend gives the leg solver a bending plane.
      [`lower_leg.${side}`, `upper_leg.${side}`, [0, -0.5, 0.03]],
      [foot, `lower_leg.${side}`, [0, -0.5, -0.03]],
      [`toes.${side}`, foot, [0, -0.1, 0.2]],
    );
  }
  return layout;
}

const loaderName = (dotted: string): string => dotted.replace(/[[\].:/]/g, '');

/** A box around `center`, every vertex bound fully to `boneIndex`. */
function boneBox(size: [number, number, number], center: Vector3, boneIndex: number): BufferGeometry {
  const box = new BoxGeometry(...size).toNonIndexed();
  box.translate(center.x, center.y, center.z);
  const count = box.getAttribute('position').count;
  box.setAttribute('skinIndex', new Uint16BufferAttribute(new Array(count * 4).fill(0).map((_, i) => (i % 4 === 0 ? boneIndex : 0)), 4));
  box.setAttribute('skinWeight', new Float32BufferAttribute(new Array(count * 4).fill(0).map((_, i) => (i % 4 === 0 ? 1 : 0)), 4));
  return box;
}

function merge(parts: BufferGeometry[]): BufferGeometry {
  const names = ['position', 'normal', 'uv', 'skinIndex', 'skinWeight'];
  const merged = new BufferGeometry();
  for (const name of names) {
    const arrays = parts.map((part) => Array.from(part.getAttribute(name).array as ArrayLike<number>));
    const itemSize = parts[0].getAttribute(name).itemSize;
    const flat = arrays.flat();
    merged.setAttribute(
      name,
      name === 'skinIndex' ? new Uint16BufferAttribute(flat, itemSize) : new Float32BufferAttribute(flat, itemSize),
    );
  }
  return merged;
}

/** A lattice of hair vertices spanning the bangs (front), the skull and the ponytail (back). */
function hairLattice(headIndex: number): BufferGeometry {
  const positions: number[] = [];
  const normals: number[] = [];
  for (let ix = 0; ix <= 6; ix++) {
    for (let iy = 0; iy <= 8; iy++) {
      for (let iz = 0; iz <= 10; iz++) {
        const x = -0.6 + 0.2 * ix;
        const y = 1.3 + 0.2 * iy;
        const z = -1.25 + 0.2 * iz;
        positions.push(x, y, z);
        const length = Math.hypot(x, y - 2.2, z) || 1;
        normals.push(x / length, (y - 2.2) / length, z / length);
      }
    }
  }
  const geometry = new BufferGeometry();
  const count = positions.length / 3;
  geometry.setAttribute('position', new Float32BufferAttribute(positions, 3));
  geometry.setAttribute('normal', new Float32BufferAttribute(normals, 3));
  geometry.setAttribute('skinIndex', new Uint16BufferAttribute(Array.from({ length: count * 4 }, (_, i) => (i % 4 === 0 ? headIndex : 0)), 4));
  geometry.setAttribute('skinWeight', new Float32BufferAttribute(Array.from({ length: count * 4 }, (_, i) => (i % 4 === 0 ? 1 : 0)), 4));
  return geometry;
}

const axisX = new Vector3(1, 0, 0);
const axisZ = new Vector3(0, 0, 1);

function rotationTrack(bone: string, times: number[], axis: Vector3, angles: number[]): QuaternionKeyframeTrack {
  const values: number[] = [];
  const q = new Quaternion();
  for (const angle of angles) values.push(...q.setFromAxisAngle(axis, angle).toArray());
  return new QuaternionKeyframeTrack(`${loaderName(bone)}.quaternion`, times, values);
}

/** Clips that move the legs and hips enough to exercise grounding and foot planting. */
function clips(options: Required<FixtureOptions>): AnimationClip[] {
  const foot = options.withFeet ? 'foot' : 'ankle';
  const swing = (duration: number, amplitude: number): QuaternionKeyframeTrack[] => [
    rotationTrack('upper_leg.L', [0, duration / 2, duration], axisX, [amplitude, -amplitude, amplitude]),
    rotationTrack('upper_leg.R', [0, duration / 2, duration], axisX, [-amplitude, amplitude, -amplitude]),
    rotationTrack('lower_leg.L', [0, duration / 2, duration], axisX, [0.1, 0.5, 0.1]),
    rotationTrack(`${foot}.L`, [0, duration], axisX, [0.05, 0.05]),
  ];
  const hips = (duration: number, drop: number): VectorKeyframeTrack =>
    new VectorKeyframeTrack('hips.position', [0, duration / 2, duration], [0, 1.2, 0, 0, 1.2 - drop, 0, 0, 1.2, 0]);
  const sway = (duration: number): QuaternionKeyframeTrack =>
    rotationTrack('spine', [0, duration / 2, duration], axisZ, [0.03, -0.03, 0.03]);
  return [
    new AnimationClip('Idle_Loop', 2.5, [sway(2.5), hips(2.5, 0.02)]),
    new AnimationClip('Walk_Loop', 1.3333, [...swing(1.3333, 0.35), hips(1.3333, 0.05)]),
    new AnimationClip('Jog_Fwd_Loop', 0.9167, [...swing(0.9167, 0.5)]),
    new AnimationClip('Dance_Loop', 1.0, [sway(1.0), hips(1.0, 0.1)]),
    new AnimationClip('Sitting_Idle_Loop', 1.6667, [sway(1.6667)]),
    new AnimationClip('Jump_Start', 1.3333, [hips(1.3333, 0.2)]),
    new AnimationClip('Jump_Loop', 2.5, [...swing(2.5, 0.4), hips(2.5, 0.15)]),
    new AnimationClip('Jump_Land', 1.25, [
      rotationTrack('upper_leg.L', [0, 0.6, 1.25], axisX, [0.6, 0.9, 0]),
      rotationTrack('upper_leg.R', [0, 0.6, 1.25], axisX, [0.6, 0.9, 0]),
      rotationTrack('lower_leg.L', [0, 0.6, 1.25], axisX, [-1.0, -1.4, 0]),
      rotationTrack('lower_leg.R', [0, 0.6, 1.25], axisX, [-1.0, -1.4, 0]),
      hips(1.25, 0.3),
    ]),
    new AnimationClip('Crouch_Idle_Loop', 2.9167, [hips(2.9167, 0.4)]),
    new AnimationClip('Idle_Talking_Loop', 2.9167, [sway(2.9167)]),
  ];
}

export function createFixtureModel(options: FixtureOptions = {}): FixtureModel {
  const settings: Required<FixtureOptions> = { withHead: true, withHair: true, withFeet: true, ...options };
  const scene = new Group();
  scene.name = 'Armature';
  const bones = new Map<string, Bone>();
  const ordered: Bone[] = [];
  for (const [name, parent, offset] of boneLayout(settings)) {
    const bone = new Bone();
    bone.name = loaderName(name);
    bone.position.set(...offset);
    (parent ? bones.get(parent)! : scene).add(bone);
    bones.set(name, bone);
    ordered.push(bone);
  }
  scene.updateMatrixWorld(true);
  const skeleton = new Skeleton(ordered);
  const indexOf = (name: string): number => ordered.indexOf(bones.get(name)!);
  const worldOf = (name: string): Vector3 => bones.get(name)!.getWorldPosition(new Vector3());
  const headName = settings.withHead ? 'head' : 'skull';

  const meshes: [string, BufferGeometry][] = [
    ['内搭短袖', boneBox([0.7, 0.4, 0.45], worldOf('chest'), indexOf('chest'))],
    [
      '右靴',
      merge(
        ['L', 'R'].map((side) =>
          boneBox([0.28, 0.14, 0.45], worldOf(`${settings.withFeet ? 'foot' : 'ankle'}.${side}`).add(new Vector3(0, -0.08, 0.08)), indexOf(`${settings.withFeet ? 'foot' : 'ankle'}.${side}`)),
        ),
      ),
    ],
    ['头', boneBox([1.2, 0.9, 1.1], worldOf(headName).add(new Vector3(0, 0.45, 0)), indexOf(headName))],
    ...(settings.withHair ? ([['头发', hairLattice(indexOf(headName))]] as [string, BufferGeometry][]) : []),
    ['立方体001', boneBox([0.1, 0.1, 0.1], worldOf(headName).add(new Vector3(0.4, 0.8, 0.4)), indexOf(headName))],
    [
      '身体',
      merge([
        boneBox([0.6, 0.35, 0.4], worldOf('hips'), indexOf('hips')),
        boneBox([0.55, 0.3, 0.38], worldOf('spine'), indexOf('spine')),
        ...['L', 'R'].flatMap((side) => [
          boneBox([0.2, 0.5, 0.2], worldOf(`upper_leg.${side}`).add(new Vector3(0, -0.25, 0)), indexOf(`upper_leg.${side}`)),
          boneBox([0.18, 0.5, 0.18], worldOf(`lower_leg.${side}`).add(new Vector3(0, -0.25, 0)), indexOf(`lower_leg.${side}`)),
          boneBox([0.35, 0.14, 0.14], worldOf(`upper_arm.${side}`), indexOf(`upper_arm.${side}`)),
          boneBox([0.3, 0.12, 0.12], worldOf(`lower_arm.${side}`), indexOf(`lower_arm.${side}`)),
          boneBox([0.15, 0.1, 0.1], worldOf(`hand.${side}`), indexOf(`hand.${side}`)),
        ]),
      ]),
    ],
    ['长外套', boneBox([0.75, 0.7, 0.5], worldOf('spine'), indexOf('spine'))],
    ['长裤', boneBox([0.62, 0.3, 0.42], worldOf('hips').add(new Vector3(0, -0.1, 0)), indexOf('hips'))],
  ];
  for (const [name, geometry] of meshes) {
    const mesh = new SkinnedMesh(geometry, new MeshBasicMaterial());
    mesh.name = loaderName(name);
    scene.add(mesh);
    mesh.bind(skeleton, mesh.matrixWorld);
  }
  return { scene, animations: clips(settings) };
}
