#!/usr/bin/env bash
# Orvenil in two commands:
#   ./orvenil.sh run [orvenil flags…]   set up, build, start the program
#   ./orvenil.sh test                   set up, build, run every test
#   ./orvenil.sh bench [--reseed]       set up, build, print the performance table
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

setup() {
  ./scripts/install-deps.sh
  # Node.js 20.19+ (fetched into .tools/ when none is suitable) first on PATH for npm, cmake and
  # ninja (the build runs `npm run build:ui`) and the tests.
  source scripts/node-env.sh
  ./scripts/npm-install.sh
  if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja >/dev/null
  fi
  ninja -C build
}

case "${1:-}" in
  run)
    shift
    setup
    exec build/orvenil "$@"
    ;;
  test)
    setup
    exec ./scripts/run-tests.sh
    ;;
  bench)
    shift
    setup
    ninja -C build orvenil_bench
    exec node tools/bench/run.mjs "$@"
    ;;
  *)
    echo "usage: $0 run [--serve] [--data-dir DIR] [--port N] [--scanner-port N] | $0 test | $0 bench [--reseed]" >&2
    exit 2
    ;;
esac
