/**
 * Benchmark: the motion detector's cost per 96 × 72 sample (median and p99, µs) for the pictures it meets —
 * a quiet picture, one moving object, several moving objects, and a whole-picture change.
 * Prints figures; asserts nothing. Run: npm run bench:detector
 */
import { CameraMotionDetector } from '../cameraMotionDetector';
import { greyFrame, rectPixels, withPixels } from '../testing/syntheticFrames';

const SAMPLES = 20_000;

/** Two pictures alternated, so every sample differs from the one before as the scenario says. */
const scenarios: [string, Uint8ClampedArray, Uint8ClampedArray][] = [
  ['quiet picture', greyFrame(40), greyFrame(40)],
  ['one moving object', greyFrame(40), withPixels(greyFrame(40), rectPixels(30, 20, 24, 20), 160)],
  [
    'six moving objects',
    greyFrame(40),
    withPixels(greyFrame(40), [0, 1, 2, 3, 4, 5].flatMap((i) => rectPixels(4 + (i % 3) * 32, 6 + Math.floor(i / 3) * 36, 12, 12)), 160),
  ],
  ['whole picture changes', greyFrame(40), greyFrame(160)],
];

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

// Wall time includes whatever else the machine runs; the CPU time the process used (getrusage) does not.
console.log(`${SAMPLES} samples per scenario; wall clock | CPU time of the process`);
for (const [name, a, b] of scenarios) {
  const detector = new CameraMotionDetector();
  const wall: number[] = [];
  const cpu: number[] = [];
  for (let i = 0; i < SAMPLES; i++) {
    const startedCpu = process.cpuUsage();
    const started = performance.now();
    detector.consume(i % 2 === 0 ? a : b, i / 15);
    wall.push((performance.now() - started) * 1000);
    const used = process.cpuUsage(startedCpu);
    cpu.push(used.user + used.system);
  }
  // After warming up the compiler.
  const figures = (times: number[]) => {
    const sorted = times.slice(1000).sort((x, y) => x - y);
    return `median ${percentile(sorted, 0.5).toFixed(1)} µs, p99 ${percentile(sorted, 0.99).toFixed(1)} µs`;
  };
  console.log(`${name.padEnd(24)} ${figures(wall)} | ${figures(cpu)}  (${detector.result.reason})`);
}
