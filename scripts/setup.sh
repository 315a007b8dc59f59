#!/usr/bin/env bash
# Set-up shared by the run and test commands: installs what is missing
# (scripts/install-deps.sh), configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build"}
shift || true

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -DSORBELT_WERROR=ON "$@" > /dev/null
cmake --build "$build" -j"$(nproc)"
