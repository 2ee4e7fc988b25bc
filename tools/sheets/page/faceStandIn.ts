import * as THREE from 'three';
import { DecalGeometry } from 'three/examples/jsm/geometries/DecalGeometry.js';

/** The default eye projector box (model frame, looking along −z). */
const BOX_CENTER = new THREE.Vector3(0, 1.79, 0.7);
const BOX_SIZE = new THREE.Vector3(1.46, 1.46 * (207 / 446), 0.85);

/** A rough face in the art frame of the real one (446 × 207 units), so proportions can be judged. */
function drawFace(): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = 1338;
  canvas.height = 621;
  const g = canvas.getContext('2d')!;
  g.scale(3, 3);
  const eye = () => {
    g.fillStyle = '#000';
    g.beginPath();
    g.ellipse(332, 18, 46, 8, -0.18, 0, Math.PI * 2);
    g.fill();
    g.fillStyle = '#F2AC29';
    g.strokeStyle = '#CC7A3B';
    g.lineWidth = 6;
    g.beginPath();
    g.ellipse(344, 104, 46, 50, 0, 0, Math.PI * 2);
    g.fill();
    g.stroke();
    g.fillStyle = '#E5DCDC';
    g.beginPath();
    g.ellipse(342, 102, 15, 18, 0.1, 0, Math.PI * 2);
    g.fill();
    g.fillStyle = '#564444';
    g.strokeStyle = '#000';
    g.lineWidth = 5;
    g.beginPath();
    g.moveTo(280, 80);
    g.quadraticCurveTo(340, 30, 415, 60);
    g.quadraticCurveTo(440, 85, 440, 92);
    g.quadraticCurveTo(400, 70, 340, 66);
    g.quadraticCurveTo(300, 70, 280, 80);
    g.fill();
    g.stroke();
  };
  eye();
  g.save();
  g.translate(445.229, 0);
  g.scale(-1, 1);
  eye();
  g.restore();
  g.fillStyle = '#000';
  g.beginPath();
  g.moveTo(208, 202);
  g.quadraticCurveTo(222.6, 188, 238, 202);
  g.quadraticCurveTo(222.6, 196, 208, 202);
  g.fill();
  return canvas;
}

/** Projects the stand-in face onto the head (bind pose) and skins it rigidly to the head bone. */
export function addFaceStandIn(head: THREE.SkinnedMesh): void {
  const geometry = new DecalGeometry(head, BOX_CENTER, new THREE.Euler(0, 0, 0), BOX_SIZE);
  const position = geometry.getAttribute('position');
  const normal = geometry.getAttribute('normal');
  for (let i = 0; i < position.count; i++) {
    position.setXYZ(i, position.getX(i) + normal.getX(i) * 0.002, position.getY(i) + normal.getY(i) * 0.002, position.getZ(i) + normal.getZ(i) * 0.002);
  }
  const headBone = head.skeleton.bones.findIndex((bone) => bone.name === 'head');
  const count = position.count;
  geometry.setAttribute('skinIndex', new THREE.Uint16BufferAttribute(new Uint16Array(count * 4).map((_, i) => (i % 4 === 0 ? headBone : 0)), 4));
  geometry.setAttribute('skinWeight', new THREE.Float32BufferAttribute(new Float32Array(count * 4).map((_, i) => (i % 4 === 0 ? 1 : 0)), 4));
  const texture = new THREE.CanvasTexture(drawFace());
  texture.colorSpace = THREE.SRGBColorSpace;
  const material = new THREE.MeshBasicMaterial({ map: texture, transparent: true, alphaTest: 0.015, depthWrite: false, polygonOffset: true, polygonOffsetFactor: -1, polygonOffsetUnits: -1, toneMapped: false });
  const decal = new THREE.SkinnedMesh(geometry, material);
  decal.renderOrder = 1;
  decal.frustumCulled = false;
  decal.bind(head.skeleton, head.bindMatrix);
  head.parent!.add(decal);
}
