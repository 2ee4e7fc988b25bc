/**
 * Per-frame update cost of the scene without rendering: actions, mixer, pose layers, foot solver, grounding,
 * lift physics and hair, plus the bone matrices the renderer would upload. Uses the shipped model when it exists,
 * else the test fixture. Run with `npm run bench:scene`; prints median and 99th percentile in ms.
 */
import type { SkinnedMesh } from 'three';
import { createFixtureModel } from '../testing/fixtureModel';
import { poseRig } from '../testing/poseRig';
import { hasShippedModel, loadShippedModel } from '../testing/shippedModel';

const FRAMES = 1000;
const WARM_UP = 200;
const DELTA = 1 / 60;
/** A round of actions, so that every layer (walk solver, wave, hanging, grounding) is in the measurement. */
const SCHEDULE: [string, number][] = [
  ['breath', 300],
  ['walk', 250],
  ['wave', 150],
  ['lift', 150],
  ['land', 150],
];

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

function summary(label: string, samples: number[]): string {
  const sorted = [...samples].sort((a, b) => a - b);
  const median = percentile(sorted, 50);
  return `${label.padEnd(24)} median ${median.toFixed(3)} ms   p99 ${percentile(sorted, 99).toFixed(3)} ms   (${samples.length} frames)`;
}

export async function main(): Promise<void> {
  const shipped = hasShippedModel();
  const model = shipped ? await loadShippedModel() : createFixtureModel();
  const rig = poseRig({ model, desktop: true });
  const skinned: SkinnedMesh[] = [];
  rig.character.model.traverse((object) => {
    if ((object as SkinnedMesh).isSkinnedMesh) skinned.push(object as SkinnedMesh);
  });
  const schedule = SCHEDULE.flatMap(([action, frames]) => Array.from({ length: frames }, (_, i) => (i === 0 ? action : null)));
  const pose: number[] = [];
  const withSkinning: number[] = [];
  const byAction = new Map<string, number[]>();
  let action = 'breath';
  for (let frame = 0; frame < WARM_UP + FRAMES; frame++) {
    const next = schedule[frame % schedule.length];
    if (next) {
      action = next;
      rig.director.choose(next, true);
    }
    const start = performance.now();
    rig.run(1, DELTA);
    const posed = performance.now();
    // What the renderer adds before drawing: every skeleton's bone matrices (shared skeleton, once per mesh).
    for (const mesh of skinned) mesh.skeleton.update();
    const end = performance.now();
    if (frame < WARM_UP) continue;
    pose.push(posed - start);
    withSkinning.push(end - start);
    (byAction.get(action) ?? byAction.set(action, []).get(action)!).push(posed - start);
  }
  console.log(`scene frame update, ${shipped ? 'shipped model' : 'test fixture'} (${rig.character.info.bones.length} bones, ${rig.character.meshList.length} meshes), Node ${process.version}`);
  console.log(summary('pose + physics + hair', pose));
  console.log(summary('… + bone matrices', withSkinning));
  for (const [name, samples] of byAction) console.log(summary(`  during ${name}`, samples));
}
