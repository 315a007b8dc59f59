#!/bin/sh
# sorbelt-cli under valgrind on the bundled example and on broken files: no
# invalid read or write, no use of an unset value, no leak. Valgrind's own
# verdict is status 99, apart from the tool's statuses (1: a file that does
# not load).
# With MAKER (sorbelt-make-construction), the largest legal file too, whole
# and cut short inside its last section.
# Usage: valgrind-cli.sh VALGRIND SORBELT_CLI EXAMPLE [MAKER]
set -eu
valgrind=$1 cli=$2 example=$3 maker=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$example" "$work/example.kon"
cp "$example" "$work/original.kon"
head -c 1000 "$example" > "$work/cut.kon"              # ends inside a section
{ head -c 18 "$example"; printf X; tail -c +20 "$example"; } > "$work/misnamed.kon"   # a wrong class name
{ head -c 8 "$example"; printf '\377\377'; tail -c +11 "$example"; } > "$work/negative.kon"  # point count -1
: > "$work/empty.kon"

failed=0
expect() {
  want=$1; shift
  set +e
  "$valgrind" -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
    --track-origins=yes "$cli" "$@" < /dev/null > "$work/out" 2>&1
  got=$?
  set -e
  if [ "$got" -ne "$want" ]; then
    echo "FAILED (status $got, expected $want): sorbelt-cli $*"
    cat "$work/out"
    failed=1
  else
    echo "ok (status $got): sorbelt-cli $*"
  fi
}

points="--x1 0 --y1 0 --texx1 0 --texy1 0 --x2 1000 --y2 400 --texx2 1 --texy2 1"
expect 0 check "$work/example.kon"
# shellcheck disable=SC2086
expect 0 assign "$work/example.kon" $points
expect 0 info --json "$work/example.kon"
# shellcheck disable=SC2086
expect 0 preview "$work/example.kon" $points -o "$work/mapped.svg"
expect 0 preview "$work/example.kon" -o "$work/stored.svg"
# shellcheck disable=SC2086
expect 0 assign "$work/example.kon" $points --backup=numbered --dry-run
# shellcheck disable=SC2086
expect 0 assign "$work/example.kon" $points --backup=numbered
expect 0 diff --ignore-texture "$work/example.kon" "$work/example.kon.~1~"
expect 1 diff --json "$work/original.kon" "$work/example.kon"
for broken in cut misnamed negative empty; do
  expect 1 check "$work/$broken.kon"
  # shellcheck disable=SC2086
  expect 1 assign "$work/$broken.kon" $points
  expect 1 preview "$work/$broken.kon" -o "$work/$broken.svg"
  expect 2 diff "$work/example.kon" "$work/$broken.kon"
done
if [ -n "$maker" ]; then
  "$maker" "$work/largest.kon" > /dev/null
  size=$(wc -c < "$work/largest.kon")
  head -c $((size - 30)) "$work/largest.kon" > "$work/largest-cut.kon"
  expect 0 check "$work/largest.kon"
  # shellcheck disable=SC2086
  expect 0 assign "$work/largest.kon" $points
  expect 1 check "$work/largest-cut.kon"
  # shellcheck disable=SC2086
  expect 1 assign "$work/largest-cut.kon" $points
fi
exit $failed
