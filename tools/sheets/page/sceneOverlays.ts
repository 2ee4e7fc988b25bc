import * as THREE from 'three';

/**
 * The procedural layers the pet scene adds on top of the clips (wave, hanging while lifted, head look),
 * reproduced here only to see how the skin takes them; the scene owns the real thing.
 */
export type Overlay = { kind: 'wave'; time: number } | { kind: 'lift'; time: number; roll: number; pitch: number } | { kind: 'look'; yawDegrees: number; pitchDegrees: number };

const X = new THREE.Vector3(1, 0, 0);
const Z = new THREE.Vector3(0, 0, 1);

function rotateAboutWorldAxis(model: THREE.Object3D, name: string, axis: THREE.Vector3, angle: number): void {
  const bone = model.getObjectByName(name.replace(/\./g, ''));
  if (!bone?.parent) return;
  bone.parent.updateWorldMatrix(true, false);
  const parentWorld = bone.parent.getWorldQuaternion(new THREE.Quaternion());
  const local = axis.clone().applyQuaternion(parentWorld.invert());
  bone.quaternion.premultiply(new THREE.Quaternion().setFromAxisAngle(local.normalize(), angle));
}

export function applyOverlay(model: THREE.Object3D, overlay: Overlay): void {
  const rotate = (name: string, axis: THREE.Vector3, angle: number) => rotateAboutWorldAxis(model, name, axis, angle);
  if (overlay.kind === 'wave') {
    const t = overlay.time;
    rotate('upper_arm.R', Z, -1.05);
    rotate('upper_arm.R', X, -0.7);
    rotate('lower_arm.R', Z, -0.6 - 0.25 * Math.sin(6 * t));
    rotate('lower_arm.R', X, -0.45);
    rotate('hand.R', Z, 0.15 * Math.sin(6 * t));
  } else if (overlay.kind === 'lift') {
    const { time: t, roll: r, pitch: p } = overlay;
    rotate('upper_arm.L', Z, 0.1 + 0.07 * Math.sin(3 * t));
    rotate('upper_arm.R', Z, -0.1 + 0.07 * Math.sin(3 * t));
    rotate('upper_leg.L', Z, r);
    rotate('upper_leg.R', Z, 0.88 * r);
    rotate('upper_leg.L', X, p + 0.14 * Math.sin(5 * t));
    rotate('upper_leg.R', X, 0.9 * p - 0.14 * Math.sin(5 * t));
    rotate('lower_leg.L', X, -0.28 - 0.15 * Math.sin(5 * t) - 0.45 * Math.abs(p));
    rotate('lower_leg.R', X, -0.28 + 0.15 * Math.sin(5 * t) - 0.4 * Math.abs(p));
    rotate('foot.L', X, -0.12 - 0.3 * p);
    rotate('foot.R', X, -0.12 - 0.28 * p);
    const head = model.getObjectByName('head');
    head?.quaternion.premultiply(new THREE.Quaternion().setFromAxisAngle(X, (32 * Math.PI) / 180));
  } else {
    const head = model.getObjectByName('head');
    if (!head?.parent) return;
    for (const [axis, degrees] of [
      [new THREE.Vector3(0, 1, 0), overlay.yawDegrees],
      [X, overlay.pitchDegrees],
    ] as const) {
      head.parent.updateWorldMatrix(true, false);
      const local = axis.clone().applyQuaternion(head.parent.getWorldQuaternion(new THREE.Quaternion()).invert());
      head.quaternion.premultiply(new THREE.Quaternion().setFromAxisAngle(local, (degrees * Math.PI) / 180));
    }
  }
}
