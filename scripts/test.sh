#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, phase by phase: the
# normal build (with the memory check under valgrind), the same tests in a
# sanitizer build, each fuzzer for a bounded time (SORBELT_FUZZ_SECONDS, 60),
# the Windows builds under Wine (scripts/test-windows.sh), as root the normal
# and Windows suites once more as a user who is not root
# (scripts/test-unprivileged.sh), and last a check that the home and the
# checkout are as they were. Each phase has a banner and its time; every
# phase runs, whatever an earlier one gave, but a set-up that fails stops
# the run at once with its status: nothing could be built without it.
# SORBELT_PHASES="NAME ..." runs only the phases named (set-up build tests
# sanitizers fuzzers Windows unprivileged unchanged).
# The last line counts the tests of all phases, "N passed, N failed, N
# skipped"; the status is 1 when anything failed. Build output goes to
# build.log in each build folder, shown in part when a build fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
phases=" ${SORBELT_PHASES:-set-up build tests sanitizers fuzzers Windows unprivileged unchanged} "
wanted() { [[ $phases == *" $1 "* ]]; }

# What the home and the checkout hold before, to compare with after.
# shellcheck source=scripts/unchanged.sh
source "$root/scripts/unchanged.sh"
before=$(mktemp -d)
trap 'rm -rf "$before"' EXIT
! wanted unchanged || unchanged_snapshot "$root" "$before"

if wanted set-up; then
  echo
  echo "=== set-up: the Debian packages of every group"
  start=$SECONDS
  if ! "$root/scripts/install-deps.sh"; then
    echo "=== set-up: FAILED after $((SECONDS - start)) s; nothing was built or tested" >&2
    exit 1
  fi
  echo "=== set-up: done in $((SECONDS - start)) s"
fi

mkdir -p "$build"
export SORBELT_RESULTS="$build/test-results"
export SORBELT_QUIET_BUILD=1
: > "$SORBELT_RESULTS"

# phase NAME TITLE COMMAND...: a phase that fails without counting a failed
# test of its own (a build that breaks) counts as one failed test, NAME's.
phase() {
  local name=$1 title=$2 start=$SECONDS before after status
  shift 2
  wanted "$name" || return 0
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

phase build "build: build/" "$root/scripts/setup.sh" "$build"
phase tests "tests: build/" "$root/scripts/ctest-report.sh" tests "$build"
phase sanitizers "sanitizers: build-sanitize/" "$root/scripts/sanitize.sh" "$root/build-sanitize"
phase fuzzers "fuzzers: build-fuzz/, ${SORBELT_FUZZ_SECONDS:-60} s each" "$root/scripts/fuzz.sh" "${SORBELT_FUZZ_SECONDS:-60}"
phase Windows "Windows: build-win64/, build-win32/" "$root/scripts/test-windows.sh" "$build"
# As any other user the phases above already ran unprivileged.
if [ "$(id -u)" -eq 0 ]; then
  phase unprivileged "unprivileged: the normal and Windows suites as a user who is not root" \
    "$root/scripts/test-unprivileged.sh"
fi
phase unchanged "unchanged: the home and the checkout as they were" unchanged_compare "$root" "$before"

echo
echo "=== summary"
awk '{ printf "%-24s %5d passed, %d failed, %d skipped\n", $1, $2, $3, $4 }' "$SORBELT_RESULTS"
read -r passed failed skipped < <(awk '{ p += $2; f += $3; s += $4 } END { print p + 0, f + 0, s + 0 }' \
  "$SORBELT_RESULTS")
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
