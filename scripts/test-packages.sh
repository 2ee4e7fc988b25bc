#!/usr/bin/env bash
# The .deb as a user meets it, on this machine: built, checked with lintian, installed with apt, started,
# upgraded from a signed apt repository served on 127.0.0.1, removed with apt. It installs system-wide
# (as root), so it is not part of `make test`; one run at a time (a lock), and it removes what it
# installed even when it fails. Expects a finished main build (make build).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run as root: it installs the package with apt" >&2; exit 1; }
exec flock /tmp/mossle-package-tests.lock npx vitest run -c vitest.system.config.ts "$@"
