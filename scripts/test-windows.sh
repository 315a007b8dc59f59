#!/usr/bin/env bash
# Cross-builds Sorbelt for 64- and 32-bit Windows and runs its tests under
# Wine, each build with a Wine prefix of its own; the Windows sorbelt-cli.exe
# is compared with the Linux build's sorbelt-cli, and each build packs its
# zip. Called by scripts/test.sh after the Linux suites.
# Usage: scripts/test-windows.sh [LINUX_BUILD_DIR]   (default build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
host_build=${1:-"$root/build"}
host_cli="$host_build/cli/sorbelt-cli"
[ -x "$host_cli" ] || { echo "test-windows: no $host_cli; build Linux first (scripts/setup.sh)" >&2; exit 2; }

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
done
exit "$status"
