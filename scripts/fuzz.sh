#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz, makes their seeds and
# runs the four targets side by side for SECONDS each (default 60). Exits
# non-zero when a target finds a fault, naming the input that shows it.
#
#   scripts/fuzz.sh [SECONDS]
#
# The corpus each target grows stays in build-fuzz/corpus/<target>, so every
# run starts where the last one stopped; logs go to build-fuzz/logs/<target>.log
# and findings to build-fuzz/artifacts/<run>/<target>/.
#
# One fuzzer for longer, after one run of this script, from build-fuzz, as
# with -jobs each job logs to fuzz-<n>.log in the working folder (here
# fuzz-load for an hour on 4 cores; -max_len=4096 for fuzz-face-index):
#   (cd build-fuzz && fuzz/fuzz-load -max_total_time=3600 -jobs=4 -workers=4 \
#     -dict=../fuzz/kon.dict -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
#     -print_final_stats=1 -artifact_prefix=artifacts/ \
#     corpus/fuzz-load seeds/fuzz-load ../fuzz/regressions/fuzz-load)
# A finding is replayed with `build-fuzz/fuzz/fuzz-load FILE`, made small with
#   build-fuzz/fuzz/fuzz-load -minimize_crash=1 -runs=200000 -exact_artifact_path=SMALL FILE
# SMALL then belongs in fuzz/regressions/fuzz-load/, where the ordinary test
# run replays it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
targets=(fuzz-load fuzz-roundtrip fuzz-face-index fuzz-preview)

# A face index input of 4096 bytes holds 511 records; a construction file of
# 8192 bytes holds the bundled example twice over, with some 150 points.
max_len() { [ "$1" = fuzz-face-index ] && echo 4096 || echo 8192; }

CC=clang CXX=clang++ "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORBELT_BUILD_FUZZ=ON \
  -DSORBELT_BUILD_GUI=OFF -DSORBELT_BUILD_CLI=OFF -DSORBELT_BUILD_TESTS=OFF
"$build/fuzz/fuzz-seeds" "$build/seeds" "$root/examples/example.kon"

run="$build/artifacts/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$build/logs"
export UBSAN_OPTIONS=print_stacktrace=1
declare -A pids
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$run/$target"
  "$build/fuzz/$target" -max_total_time="$seconds" -dict="$root/fuzz/kon.dict" -max_len="$(max_len "$target")" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$run/$target/" \
    "$build/corpus/$target" "$build/seeds/$target" "$root/fuzz/regressions/$target" \
    >"$build/logs/$target.log" 2>&1 &
  pids[$target]=$!
done

# About every 10 s, how far each target is: the executions of its last
# status line ("#123456 pulse ..." or "#123 NEW ...").
executions_so_far() { grep -aoE '^#[0-9]+' "$build/logs/$1.log" | tail -n 1 | tr -d '#' || true; }
start=$SECONDS
next=10
while [ -n "$(jobs -rp)" ]; do
  sleep 1
  if [ $((SECONDS - start)) -ge "$next" ]; then
    line="fuzz: $((SECONDS - start)) of $seconds s:"
    for target in "${targets[@]}"; do n=$(executions_so_far "$target"); line+=" ${target#fuzz-} ${n:-0}"; done
    echo "$line executions"
    next=$((next + 10))
  fi
done

status=0
passed=0
failed=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then result=0; else result=$?; fi
  findings=$(find "$run/$target" -type f | sort)
  executions=$(sed -n 's/^stat::number_of_executed_units: //p' "$build/logs/$target.log" | tail -n 1)
  corpus=$(find "$build/corpus/$target" -type f | wc -l)
  if [ "$result" -ne 0 ] || [ -n "$findings" ]; then
    status=1
    echo "$target: FAULT (exit $result), log $build/logs/$target.log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz check failed)' "$build/logs/$target.log" | head -n 5 || true
    for file in $findings; do echo "$target: input $file"; done
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
    echo "$target: ok, ${executions:-?} executions in ${seconds}s, corpus $corpus files"
  fi
done
# Each target counts as one test in the test report.
[ -z "${SORBELT_RESULTS:-}" ] || echo "fuzzers $passed $failed 0" >> "$SORBELT_RESULTS"
exit "$status"
