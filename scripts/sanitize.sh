#!/usr/bin/env bash
# The whole test suite once more in a build with AddressSanitizer (leak
# checking on) and UndefinedBehaviorSanitizer; any report fails its test.
# Usage: scripts/sanitize.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build-sanitize"}
"$root/scripts/setup.sh" "$build" -DSORBELT_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
"$root/scripts/ctest-report.sh" sanitizers "$build"
