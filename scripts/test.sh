#!/usr/bin/env bash
# Every test suite: host logic (GoogleTest, also under the sanitizers with the fuzz corpora), page logic
# (Vitest), pages in Chromium, the real application on a virtual X desktop. Expects finished builds (make test
# does them: build and build/sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== TypeScript types"
npx tsc --noEmit -p .
echo "== Host logic (GoogleTest)"
ctest --test-dir build --output-on-failure
echo "== Host logic under ASan and UBSan (GoogleTest), the fuzz targets over their corpora"
ctest --test-dir build/sanitize --output-on-failure -j4
echo "== Page logic (Vitest)"
# Each Vitest run also writes a JSON report; when it fails, its failed tests are listed once more at the end.
vitest_run() {
  local report="build/test-results-$1.json"
  shift
  npx vitest run --reporter=default --reporter=json --outputFile.json="$report" "$@" || {
    local status=$?
    [ -f "$report" ] && node scripts/failedTests.mjs "$report"
    return $status
  }
}
vitest_run pages
if [ -f vitest.browser.config.ts ]; then
  echo "== Pages in Chromium"
  vitest_run chromium -c vitest.browser.config.ts
fi
echo "== The application on a virtual desktop"
vitest_run desktop -c vitest.e2e.config.ts
