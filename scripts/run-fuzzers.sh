#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/run-fuzzers.sh [SECONDS_EACH] [JUNIT_FILE]
# A crash, a leak or a time-out in any target fails the run; the input that did it is left in
# build-fuzz/findings/. Run longer by hand when hunting: scripts/run-fuzzers.sh 600
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-20}
junit=${2:-}
targets=(command_args_fuzz scanner_fuzz bridge_fuzz bill_text_fuzz)

if [[ ! -f build-fuzz/build.ninja ]]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja "${launcher[@]}" >/dev/null || exit 1
fi
ninja -C build-fuzz "${targets[@]}" || exit 1

mkdir -p build-fuzz/findings
cases=""
failures=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  seeds=()
  [[ -d tests/unit/fuzz/seeds/$target ]] && seeds=("tests/unit/fuzz/seeds/$target")
  log=build-fuzz/findings/$target.log
  start=$SECONDS
  if build-fuzz/$target "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/findings/$target-" -print_final_stats=1 >"$log" 2>&1; then
    echo "fuzz $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
    cases+="<testcase classname=\"fuzz\" name=\"$target\" time=\"$((SECONDS - start))\"/>"
  else
    failures=$((failures + 1))
    echo "fuzz $target: FAILED (see $log)"
    tail -n 40 "$log"
    cases+="<testcase classname=\"fuzz\" name=\"$target\"><failure message=\"finding\"/></testcase>"
  fi
done

if [[ -n "$junit" ]]; then
  printf '<?xml version="1.0"?><testsuite name="fuzz" tests="%d" failures="%d">%s</testsuite>\n' \
    "${#targets[@]}" "$failures" "$cases" >"$junit"
fi
exit $((failures > 0))
