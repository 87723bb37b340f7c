#!/usr/bin/env bash
# Runs every test suite (C++ unit tests, front-end logic, end to end), then prints one
# summary line over all of them. Expects a finished build (./orvenil.sh test does that).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/node-env.sh || exit 1   # vitest, Playwright and the summary run on Node.js 20.19+
results=build/test-results
rm -rf "$results"
mkdir -p "$results"
failed_stages=()

stage() {
  local name=$1
  shift
  echo
  echo "==== $name"
  if ! "$@"; then
    failed_stages+=("$name")
  fi
}

stage "set-up scripts" tests/setup/run.sh "$PWD/$results/setup.xml"
stage "C++ unit tests" ctest --test-dir build --output-on-failure --no-tests=error -j2 \
  --output-junit "$PWD/$results/unit.xml"
stage "fuzzing" ./scripts/run-fuzzers.sh 20 "$PWD/$results/fuzz.xml"
stage "front-end logic" npx vitest run --config ui/vite.config.ts \
  --reporter=default --reporter=junit --outputFile.junit="$PWD/$results/ui.xml"
stage "end to end" npx vitest run --config tests/e2e/vitest.config.ts \
  --reporter=default --reporter=junit --outputFile.junit="$PWD/$results/e2e.xml"

echo
node tools/test-summary.mjs "$results" "${failed_stages[@]}"
