#!/usr/bin/env bash
# Cross-builds Sorbelt for 64- and 32-bit Windows and runs its tests under
# Wine, each build with a Wine prefix of its own; the Windows sorbelt-cli.exe
# is compared with the Linux build's sorbelt-cli, and each build packs its
# zip, then drops its Wine prefixes. Called by scripts/test.sh after the
# Linux suites.
# Usage: scripts/test-windows.sh [LINUX_BUILD_DIR]   (default build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
host_build=${1:-"$root/build"}
host_cli="$host_build/cli/sorbelt-cli"
[ -x "$host_cli" ] || { echo "test-windows: no $host_cli; build Linux first (scripts/setup.sh)" >&2; exit 2; }

# The Wine prefixes a build's suites made (some 1.3 GB each for 64 bits,
# four of them), dropped once its suites ran, unless
# SORBELT_KEEP_WINE_PREFIXES=1: the next ctest there makes them again.
drop_prefixes() {
  local prefixes=() prefix size
  [ "${SORBELT_KEEP_WINE_PREFIXES:-}" != 1 ] || return 0
  for prefix in "$1"/wine-prefix*; do [ ! -d "$prefix" ] || prefixes+=("$prefix"); done
  [ ${#prefixes[@]} -gt 0 ] || return 0
  size=$(du -sch "${prefixes[@]}" | tail -n 1 | cut -f1)
  for prefix in "${prefixes[@]}"; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    rm -rf "$prefix" "$prefix.lock"
  done
  echo "test-windows: ${#prefixes[@]} Wine prefixes ($size) dropped; the next ctest in $1 makes them again"
}

# Both builds are tested whatever the first gives.
status=0
for target in win64:x86_64 win32:i686; do
  name=${target%%:*}
  build="$root/build-$name"
  start=$SECONDS
  "$root/scripts/setup.sh" "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-${target#*:}.cmake" \
    -DSORBELT_HOST_CLI="$host_cli"
  built=$SECONDS
  # A start that Wine itself failed is tried again by the emulator
  # (cmake/toolchains/wine-run.sh); a test that ran and failed fails the suite.
  "$root/scripts/ctest-report.sh" "$name" "$build" || status=1
  (cd "$build" && cpack -G ZIP > /dev/null && echo "test-windows: $(ls "$build"/sorbelt-*-"$name".zip)")
  echo "test-windows: $name built in $((built - start)) s, tested and packed in $((SECONDS - built)) s"
  drop_prefixes "$build"
done
exit "$status"
