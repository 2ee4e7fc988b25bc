/**
 * Set-up for every e2e file: a failed test (a time-out included) prints what it did last and what the
 * application wrote meanwhile.
 */
import { beforeEach } from 'vitest';

import { clearSteps, failureTrail } from './failureTrail';

beforeEach(({ onTestFailed, task }) => {
  clearSteps();
  const startedAt = Date.now();
  onTestFailed(() => console.error(`"${task.name}" failed; ${failureTrail(startedAt)}`));
});
