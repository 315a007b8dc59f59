#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build
# (with the memory check under valgrind), the same tests in a sanitizer
# build, each fuzzer for a bounded time (SORBELT_FUZZ_SECONDS, 60), then the
# Windows builds under Wine (scripts/test-windows.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
"$root/scripts/setup.sh" "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
"$root/scripts/sanitize.sh" "$root/build-sanitize"
"$root/scripts/fuzz.sh" "${SORBELT_FUZZ_SECONDS:-60}"
"$root/scripts/test-windows.sh" "$build"
