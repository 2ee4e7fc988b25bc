/**
 * Benchmark: how far the hair swings in a standard fast carry, computed with the scene's own hair spring on
 * the model file (no renderer, so the figure does not depend on the machine's frame rate). Prints, asserts
 * nothing. Run: npm run bench:hair [-- model.glb …] (default: the shipped model).
 *
 * The standard fast carry: the pet window, at its default size (391 px high, 5.6 scene units), is carried
 * 240 px to the right in 0.25 s, held 0.25 s, carried back, held, twice over, at 60 frames per second. The
 * figures are the largest displacement of any hair vertex and the ponytail's mean displacement, in pixels.
 */
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { Vector3, type Bone, type SkinnedMesh } from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { HairConfig, regionWeights } from '../../web/pet/scene/physics/hairRegions';
import { HairSpring } from '../../web/pet/scene/physics/hairSpring';

const STAGE_HEIGHT = 391;
const PIXELS_PER_UNIT = STAGE_HEIGHT / 5.6;
const FRAME = 1 / 60;

/** The window's displacement (px, x to the right) at time t of the carry. */
function carry(t: number): number {
  const leg = 0.25;
  const phase = Math.floor(t / leg) % 4;
  const u = (t % leg) / leg;
  const ease = u * u * (3 - 2 * u);
  return [240 * ease, 240, 240 * (1 - ease), 0][phase]!;
}

async function swing(file: string): Promise<void> {
  const bytes = readFileSync(file);
  const gltf = await new GLTFLoader().parseAsync(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer, '');
  let hairMesh: SkinnedMesh | undefined;
  gltf.scene.traverse((object) => {
    if (object.name === '头发') hairMesh = object as SkinnedMesh;
  });
  const head = gltf.scene.getObjectByName('head') as Bone;
  gltf.scene.updateMatrixWorld(true);
  const hair = new HairSpring(hairMesh!, head);
  const rest = hair.restPositions;
  const tail: number[] = [];
  for (let v = 0; v < rest.length / 3; v++) if (regionWeights(HairConfig, rest[3 * v]!, rest[3 * v + 1]!, rest[3 * v + 2]!)[2] > 0.5) tail.push(v);
  const position = hairMesh!.geometry.getAttribute('position');
  let largest = 0;
  let tailLargest = 0;
  const point = new Vector3();
  for (let frame = 0; frame <= 2 * 60; frame++) {
    const t = frame * FRAME;
    hair.setScreenMotion({ x: carry(t), y: 0, at: t * 1000 }, 1 / PIXELS_PER_UNIT);
    hair.update(FRAME, t);
    largest = Math.max(largest, hair.snapshot().maxDisplacement);
    let sum = 0;
    for (const v of tail) sum += point.fromBufferAttribute(position, v).distanceTo(new Vector3(rest[3 * v], rest[3 * v + 1], rest[3 * v + 2]));
    if (tail.length) tailLargest = Math.max(tailLargest, sum / tail.length);
  }
  console.log(
    `${file}: ${rest.length / 3} hair vertices, ${tail.length} in the ponytail (weight > 0.5); ` +
      `largest displacement ${(largest * PIXELS_PER_UNIT).toFixed(1)} px, ponytail mean displacement at its largest ${(tailLargest * PIXELS_PER_UNIT).toFixed(1)} px`,
  );
}

export async function main(args: readonly string[]): Promise<void> {
  const files = args.length ? args : [resolve(import.meta.dirname, '../../assets/pet-animated.glb')];
  for (const file of files) await swing(file);
}
