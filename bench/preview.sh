#!/usr/bin/env bash
# The preview of the largest construction (32767 points, one polygon of 30000
# vertices) against one assign of the same file, whole processes on a memory
# file system timed with hyperfine, and the size of the pictures.
#
# Usage: bench/preview.sh [BUILD_DIR]   (a build with SORBELT_BUILD_BENCH=ON)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build-bench"}
cli=$build/cli/sorbelt-cli
make=$build/bench/sorbelt-make-construction
for tool in "$cli" "$make"; do
  [ -x "$tool" ] || { echo "preview: $tool is missing; build with -DSORBELT_BUILD_BENCH=ON" >&2; exit 1; }
done

shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
dir=$(mktemp -d "$shm/sorbelt-preview.XXXXXX")
trap 'rm -rf "$dir"' EXIT

largest=$dir/largest.kon
"$make" --long-polygon 30000 "$largest" > /dev/null
"$make" --long-polygon 30000 "$dir/stored.kon" > /dev/null
ref=(--x1 0 --y1 0 --texx1 0 --texy1 0 --x2 1000 --y2 1000 --texx2 1 --texy2 1)
"$cli" assign "$dir/stored.kon" "${ref[@]}" < /dev/null

echo "largest construction: $(stat -c %s "$largest") bytes on $shm"
hyperfine -N --warmup 5 --min-runs 50 \
  --command-name assign "$cli assign $largest ${ref[*]}" \
  --command-name "preview with reference points" "$cli preview $largest ${ref[*]} -o $dir/mapped.svg" \
  --command-name "preview of stored coordinates" "$cli preview $dir/stored.kon -o $dir/stored.svg"
echo
echo "picture with reference points: $(stat -c %s "$dir/mapped.svg") bytes"
echo "picture of stored coordinates: $(stat -c %s "$dir/stored.svg") bytes"
