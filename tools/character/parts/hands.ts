import { Vector3 } from 'three';
import { smoothstep } from '../math';
import { pathFrames, tubeRows } from '../loft';
import type { Influences, MeshBuilder } from '../meshBuilder';
import { armInfluences } from '../skinWeights';
import { armFrame, FINGER_SEGMENTS, FINGERS, fingerLayout, sided, type Finger, type Side } from '../skeleton';

const FINGER_SEGMENTS_AROUND = 6;

/** The palm: a flattened rounded block from the wrist to the knuckles. */
function addPalm(builder: MeshBuilder, side: Side): void {
  const arm = armFrame(side);
  // Stations along the hand: distance past the wrist, half-width across the knuckles, half-thickness.
  const stations: [number, number, number][] = [
    [-0.03, 0.036, 0.03],
    [0.0, 0.042, 0.03],
    [0.04, 0.056, 0.031],
    [0.08, 0.058, 0.028],
    [0.105, 0.052, 0.022],
  ];
  const path = stations.map(([d]) => arm.wrist.clone().addScaledVector(arm.along, d));
  // Normal = back of the hand (against the palm), binormal = across the knuckles.
  const back = arm.palm.clone().negate();
  const frames = pathFrames(path, back);
  const rows = tubeRows(frames, 12, (row, theta) => {
    const [, halfWidth, halfThickness] = stations[row]!;
    const c = Math.cos(theta);
    const s = Math.sin(theta);
    // Rounded rectangle: squared-off ellipse.
    const k = 0.6;
    return [halfThickness * Math.sign(c) * Math.abs(c) ** k, halfWidth * Math.sign(s) * Math.abs(s) ** k];
  });
  const capEnd = arm.wrist.clone().addScaledVector(arm.along, 0.118);
  builder.addGrid(rows, (p) => armInfluences(side, p), { wrap: true, capStart: path[0]!, capEnd });
}

/** Weights along one finger: hand, then its three segments, blended at the knuckles. */
function fingerInfluences(side: Side, finger: Finger, p: Vector3): Influences {
  const layout = fingerLayout(side, finger);
  const direction = layout.joints[3].clone().sub(layout.joints[0]).normalize();
  const along = p.clone().sub(layout.joints[0]).dot(direction);
  const lengths = [0, 1, 2].map((i) => layout.joints[i + 1]!.distanceTo(layout.joints[i]!));
  const knuckles = [0, lengths[0]!, lengths[0]! + lengths[1]!];
  const blend = 0.008;
  const rises = knuckles.map((k) => smoothstep(k - blend, k + blend, along));
  const bones = ['hand', ...FINGER_SEGMENTS.map((segment) => `${finger}_${segment}`)].map((name) => sided(name, side));
  const out: Record<string, number> = {};
  bones.forEach((bone, i) => {
    const below = i === 0 ? 1 : rises[i - 1]!;
    const above = i < rises.length ? rises[i]! : 0;
    if (below - above > 0) out[bone] = below - above;
  });
  return out;
}

function addFinger(builder: MeshBuilder, side: Side, finger: Finger): void {
  const layout = fingerLayout(side, finger);
  const arm = armFrame(side);
  const [j0, j1, j2, tip] = layout.joints;
  const direction = tip.clone().sub(j0).normalize();
  const start = j0.clone().addScaledVector(direction, finger === 'thumb' ? -0.03 : -0.02);
  const path = [start, j0, j0.clone().lerp(j1, 0.5), j1, j1.clone().lerp(j2, 0.5), j2, j2.clone().lerp(tip, 0.55), tip.clone().addScaledVector(direction, -0.006)];
  const radii = [0.9, 1, 0.96, 0.92, 0.9, 0.86, 0.84, 0.74].map((k) => k * layout.radius);
  const frames = pathFrames(path, arm.palm.clone().negate());
  const rows = tubeRows(frames, FINGER_SEGMENTS_AROUND, (row, theta) => [Math.cos(theta) * radii[row]! * 0.85, Math.sin(theta) * radii[row]!]);
  builder.addGrid(rows, (p) => fingerInfluences(side, finger, p), {
    wrap: true,
    capStart: start,
    capEnd: tip.clone().addScaledVector(direction, layout.radius * 0.55),
  });
}

export function addHand(builder: MeshBuilder, side: Side): void {
  addPalm(builder, side);
  for (const finger of FINGERS) addFinger(builder, side, finger);
}
