/**
 * The eye projector on the shipped head: creation time (median of 20), the default shell's size and binding
 * error, and the per-frame cost of the eye update (at rest, during blinks, and the frames that recompose the
 * face canvas). Run with `npm run bench:eyes`.
 */
import type { Mesh } from 'three';
import { setUpCharacter } from '../../scene/model/character';
import { loadShippedModel } from '../../scene/testing/shippedModel';
import { Group } from 'three';
import { EyeProjector } from '../eyeProjector';
import { nodeArtSurface } from '../testing/nodeArtSurface';

const CREATIONS = 20;
const FRAMES = 6000;
const DELTA = 1 / 60;

function median(samples: number[]): number {
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

function percentile(samples: number[], p: number): number {
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;
}

const ms = (value: number): string => `${value.toFixed(3)} ms`;
const us = (value: number): string => `${(value * 1000).toFixed(1)} µs`;

export async function main(): Promise<void> {
  const loaded = await loadShippedModel();
  const character = setUpCharacter(loaded.scene, loaded.animations, new Group());
  const head = character.meshList.find((mesh) => mesh.name === '头') as Mesh;
  const surface = nodeArtSurface();

  const creation: number[] = [];
  // CPU time of this process as well: on a machine shared with other work, wall time mostly measures waiting.
  const creationCpu: number[] = [];
  let projector: EyeProjector | null = null;
  for (let i = 0; i < CREATIONS; i++) {
    projector?.dispose();
    const cpu = process.cpuUsage();
    const start = performance.now();
    projector = new EyeProjector({ model: character.model, headMesh: head, surface });
    creation.push(performance.now() - start);
    creationCpu.push(process.cpuUsage(cpu).user / 1000);
  }
  const eyes = projector!;
  const shellOnly: number[] = [];
  for (let i = 0; i < CREATIONS; i++) {
    const cpu = process.cpuUsage();
    eyes.rebuild();
    shellOnly.push(process.cpuUsage(cpu).user / 1000);
  }
  console.log(`eye projector on the shipped head (${eyes.sourceTriangles.count} head triangles), Node ${process.version}`);
  console.log(`  creation        median ${ms(median(creation))} wall, ${ms(median(creationCpu))} CPU   (${CREATIONS} runs; wall min ${ms(Math.min(...creation))}, max ${ms(Math.max(...creation))})`);
  console.log(`  shell rebuild   median ${ms(median(shellOnly))} CPU (cut + bind, as after a change of the projection)`);
  console.log(`  default shell   ${eyes.stats.vertices} vertices, ${eyes.stats.triangles} triangles, maxTransferError ${eyes.stats.maxTransferError.toExponential(3)}`);
  console.log(`  attachmentError at bind pose ${eyes.attachmentError().toExponential(3)}`);

  const all: number[] = [];
  const redraws: number[] = [];
  const quiet: number[] = [];
  let shown = `${eyes.frame.left},${eyes.frame.right}`;
  for (let frame = 0; frame < FRAMES; frame++) {
    const start = performance.now();
    eyes.update(DELTA);
    const took = performance.now() - start;
    all.push(took);
    const now = `${eyes.frame.left},${eyes.frame.right}`;
    (now === shown ? quiet : redraws).push(took);
    shown = now;
  }
  console.log(`  update per frame (${FRAMES} frames at 60 FPS, ${eyes.events.length} random blinks)`);
  console.log(`    every frame         median ${us(median(all))}   p99 ${us(percentile(all, 99))}`);
  console.log(`    no frame change     median ${us(median(quiet))}   (${quiet.length} frames)`);
  console.log(`    face recomposed     median ${us(median(redraws))}   (${redraws.length} frames; Skia canvas in Node, texture upload not included)`);
}
