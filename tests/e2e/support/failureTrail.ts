/**
 * What a failed test did last. A test that runs into its own time limit reports nothing of where the time
 * went, so the harness notes its waits, pointer presses and slow calls here, and the applications it started
 * register their output; the e2e setup prints both when a test fails.
 */
const KEPT_STEPS = 80;
const KEPT_OUTPUT_LINES = 40;
/** A tool or page call taking longer than this is worth a line of its own. */
const SLOW_STEP_MS = 1000;

const steps: { at: number; text: string }[] = [];
const outputs = new Map<string, () => string>();

export function noteStep(text: string): void {
  steps.push({ at: Date.now(), text });
  if (steps.length > KEPT_STEPS) steps.shift();
}

/** Notes a step that ended, when it took long enough to matter. */
export function noteIfSlow(text: string, startedAt: number): void {
  const took = Date.now() - startedAt;
  if (took >= SLOW_STEP_MS) noteStep(`${text} took ${took} ms`);
}

/** Makes a running application's output part of the report until the returned function is called. */
export function watchOutput(label: string, output: () => string): () => void {
  outputs.set(label, output);
  return () => outputs.delete(label);
}

export function clearSteps(): void {
  steps.length = 0;
}

/** The steps since `since` (ms since the epoch), with their times from it, and the tail of every watched output. */
export function failureTrail(since: number): string {
  const lines = ['steps (s since the test started):'];
  for (const step of steps) if (step.at >= since) lines.push(`  ${((step.at - since) / 1000).toFixed(1)} ${step.text}`);
  for (const [label, output] of outputs) {
    lines.push(`last lines of ${label}:`);
    for (const line of output().trimEnd().split('\n').slice(-KEPT_OUTPUT_LINES)) lines.push(`  ${line}`);
  }
  return lines.join('\n');
}
