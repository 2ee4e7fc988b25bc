#!/usr/bin/env bash
# Every test suite: host logic (GoogleTest), page logic (Vitest), pages in Chromium, the real application
# on a virtual X desktop. Expects a finished build (make test does it).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== TypeScript types"
npx tsc --noEmit -p .
echo "== Host logic (GoogleTest)"
ctest --test-dir build --output-on-failure
echo "== Page logic (Vitest)"
npx vitest run
if [ -f vitest.browser.config.ts ]; then
  echo "== Pages in Chromium"
  npx vitest run -c vitest.browser.config.ts
fi
echo "== The application on a virtual desktop"
npx vitest run -c vitest.e2e.config.ts
