#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build
# (with the memory check under valgrind), the same tests in a sanitizer
# build, and each fuzzer for a bounded time (SORBELT_FUZZ_SECONDS, 60).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
"$root/scripts/setup.sh" "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
"$root/scripts/sanitize.sh" "$root/build-sanitize"
"$root/scripts/fuzz.sh" "${SORBELT_FUZZ_SECONDS:-60}"
# The Windows dialog under Wine, worked with key events in a virtual display,
# and the installer installed and uninstalled, for 64- and 32-bit Windows.
for arch in x86_64:win64 i686:win32; do
  windows_build="$root/build-${arch#*:}"
  "$root/scripts/setup.sh" "$windows_build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-${arch%%:*}.cmake"
  ctest --test-dir "$windows_build" --output-on-failure -L windows-dialog
done
