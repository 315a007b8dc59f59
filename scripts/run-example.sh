#!/usr/bin/env bash
# Installs what building the programs needs, builds them, and runs the main job on a copy of the
# bundled example: its contents before, the assignment, its contents after.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
"$root/scripts/setup.sh" --programs "$build"

cli="$build/cli/sorbelt-cli"
work="$build/example-run"
mkdir -p "$work"
cp "$root/examples/example.kon" "$work/example.kon"
file="$work/example.kon"

echo "== before"
"$cli" info "$file" < /dev/null
echo
echo "== sorbelt-cli assign: (-2500, 0) gets (0, 0), (6250, 3240) gets (1, 1)"
# The job's status is shown, whatever it is; set -e would end the script at a
# status other than 0 before it could be shown.
status=0
"$cli" assign "$file" --x1 -2500 --y1 0 --texx1 0 --texy1 0 \
                      --x2 6250 --y2 3240 --texx2 1 --texy2 1 < /dev/null || status=$?
echo "exit status $status"
echo
echo "== after"
"$cli" info "$file" < /dev/null
