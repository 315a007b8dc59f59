#!/usr/bin/env bash
# Set-up shared by the run and test commands: installs what is missing
# (scripts/install-deps.sh), configures and builds. --programs installs only
# what the two programs need and builds only them, without the tests.
# Usage: scripts/setup.sh [--programs] [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
groups=()
tests=ON
if [ "${1:-}" = --programs ]; then
  groups=(build)
  tests=OFF
  shift
fi
build=${1:-"$root/build"}
shift || true

SORBELT_DEPS_LOG=${SORBELT_DEPS_LOG:-$build/install-deps.log} "$root/scripts/install-deps.sh" "${groups[@]}"

cmake -S "$root" -B "$build" -DSORBELT_WERROR=ON -DSORBELT_BUILD_TESTS=$tests "$@" > /dev/null
# For the test report the build's output goes to a log, its end shown should
# the build fail.
if [ -n "${SORBELT_QUIET_BUILD:-}" ]; then
  echo "setup: building in $build, output in $build/build.log"
  if ! cmake --build "$build" -j"${SORBELT_JOBS:-$(nproc)}" > "$build/build.log" 2>&1; then
    grep -E -B2 -A8 'error|Error' "$build/build.log" | tail -n 40 | cut -c1-120 >&2
    echo "setup: the build failed; its whole output is in $build/build.log" >&2
    exit 1
  fi
else
  cmake --build "$build" -j"${SORBELT_JOBS:-$(nproc)}"
fi
