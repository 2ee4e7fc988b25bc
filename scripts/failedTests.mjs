#!/usr/bin/env node
// Prints one line per failed test from a Vitest JSON report, so the end of a long log names every failure
// (a log shown only by its tail otherwise names just the last one).
import { readFileSync } from 'node:fs';
import { relative } from 'node:path';

const report = JSON.parse(readFileSync(process.argv[2], 'utf8'));
for (const file of report.testResults ?? []) {
  const where = relative(process.cwd(), file.name);
  const failed = (file.assertionResults ?? []).filter((test) => test.status === 'failed');
  if (failed.length === 0 && file.status === 'failed') console.log(`FAILED ${where}: ${(file.message ?? '').split('\n')[0]}`);
  for (const test of failed) {
    const firstLine = (test.failureMessages?.[0] ?? '').split('\n')[0].slice(0, 300);
    console.log(`FAILED ${where} > ${test.fullName}: ${firstLine}`);
  }
}
