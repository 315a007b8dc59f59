#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, phase by phase: the
# normal build (with the memory check under valgrind), the same tests in a
# sanitizer build, each fuzzer for a bounded time (SORBELT_FUZZ_SECONDS, 60),
# then the Windows builds under Wine (scripts/test-windows.sh). Each phase
# has a banner and its time; every phase runs, whatever an earlier one gave.
# The last line counts the tests of all phases, "N passed, N failed, N
# skipped"; the status is 1 when anything failed. Build output goes to
# build.log in each build folder, shown in part when a build fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
mkdir -p "$build"
export SORBELT_RESULTS="$build/test-results"
export SORBELT_QUIET_BUILD=1
: > "$SORBELT_RESULTS"

# phase NAME TITLE COMMAND...: a phase that fails without counting a failed
# test of its own (a build that breaks) counts as one failed test, NAME's.
phase() {
  local name=$1 title=$2 start=$SECONDS before after status
  shift 2
  echo
  echo "=== $title"
  before=$(awk '{ f += $3 } END { print f + 0 }' "$SORBELT_RESULTS")
  if "$@"; then status=0; else status=$?; fi
  after=$(awk '{ f += $3 } END { print f + 0 }' "$SORBELT_RESULTS")
  if [ "$status" -ne 0 ] && [ "$after" -eq "$before" ]; then
    echo "$name 0 1 0" >> "$SORBELT_RESULTS"
  fi
  if [ "$status" -eq 0 ]; then
    echo "=== $title: done in $((SECONDS - start)) s"
  else
    echo "=== $title: FAILED (exit status $status) after $((SECONDS - start)) s"
  fi
}

phase set-up "set-up: the Debian packages of every group" "$root/scripts/install-deps.sh"
phase build "build: build/" "$root/scripts/setup.sh" "$build"
phase tests "tests: build/" "$root/scripts/ctest-report.sh" tests "$build"
phase sanitizers "sanitizers: build-sanitize/" "$root/scripts/sanitize.sh" "$root/build-sanitize"
phase fuzzers "fuzzers: build-fuzz/, ${SORBELT_FUZZ_SECONDS:-60} s each" "$root/scripts/fuzz.sh" "${SORBELT_FUZZ_SECONDS:-60}"
phase Windows "Windows: build-win64/, build-win32/" "$root/scripts/test-windows.sh" "$build"

echo
echo "=== summary"
awk '{ printf "%-20s %5d passed, %d failed, %d skipped\n", $1, $2, $3, $4 }' "$SORBELT_RESULTS"
read -r passed failed skipped < <(awk '{ p += $2; f += $3; s += $4 } END { print p + 0, f + 0, s + 0 }' \
  "$SORBELT_RESULTS")
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
