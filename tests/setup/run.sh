#!/usr/bin/env bash
# Tests of the set-up scripts (scripts/node-env.sh: finding or fetching Node.js 20.19+), with a
# fake npm registry on 127.0.0.1 and no network. usage: tests/setup/run.sh [JUNIT_XML]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
args=(--test --test-reporter=spec --test-reporter-destination=stdout)
if [[ -n ${1:-} ]]; then
  args+=(--test-reporter=junit "--test-reporter-destination=$1")
fi
exec node "${args[@]}" tests/setup/node-env.test.mjs
