#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench), runs them with a summary of
# the ratios to their baselines, then the whole-process comparison.
#
# Usage: bench/run.sh [benchmark options...]
#   e.g. bench/run.sh --benchmark_filter=Load
# SORBELT_BENCH_CPUS=10-14 pins the benchmarks to those CPUs (taskset).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"

# The benchmarks need neither the tests nor the dialog.
"$root/scripts/setup.sh" "$build" -DSORBELT_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release \
  -DSORBELT_BUILD_GUI=OFF -DSORBELT_BUILD_TESTS=OFF

pin=()
if [ -n "${SORBELT_BENCH_CPUS:-}" ]; then
  pin=(taskset -c "$SORBELT_BENCH_CPUS")
fi
"${pin[@]}" "$build/bench/sorbelt-benchmarks" --benchmark_repetitions=5 --benchmark_min_time=0.2 "$@"
echo
"${pin[@]}" "$root/bench/compare.sh" "$build"
