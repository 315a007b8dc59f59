#!/usr/bin/env bash
# Kills sorbelt-cli (SIGKILL) at random moments of saves of the largest legal
# construction and counts what each kill left: the old content, the new
# content, anything else, and files left behind beside it. A measurement,
# not a test: the moments are random and the figures are for the reader.
#
# Usage: bench/kill-during-save.sh [KILLS] [FILES]   (default 150 kills, 1 file)
# With FILES above 1 each run is one assign of that many copies (a batch),
# and every copy is counted after each kill.
# SORBELT_CLI=path measures another sorbelt-cli build (for example an older
# one) with the same file.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
kills=${1:-150}
files=${2:-1}

# A measurement: a compiler warning does not stop it.
"$root/scripts/setup.sh" "$build" -DSORBELT_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release \
  -DSORBELT_BUILD_GUI=OFF -DSORBELT_BUILD_TESTS=OFF -DSORBELT_WERROR=OFF > /dev/null
cli=${SORBELT_CLI:-"$build/cli/sorbelt-cli"}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/sorbelt-make-construction" "$work/old.kon"
reference=(--x1 0 --y1 0 --texx1 0 --texy1 0 --x2 1000 --y2 400 --texx2 1 --texy2 1)
cp "$work/old.kon" "$work/new.kon"
"$cli" assign "$work/new.kon" "${reference[@]}" < /dev/null > /dev/null
cmp -s "$work/old.kon" "$work/new.kon" && { echo "the save changed nothing" >&2; exit 1; }

# The clock and the wait without starting a program: a date or a sleep
# would take some milliseconds themselves, as long as the save, and the
# kills would come after most runs had ended.
now_us() { echo "${EPOCHREALTIME/./}"; }
exec {waiter}<> <(:)
wait_us() { read -r -t "$(printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)))" -u "$waiter" || true; }

# The moments: between the end of the load (a check reads the whole file)
# and the end of a whole run, so that the kills fall on the mapping and the
# save.
names=()
for ((i = 0; i < files; i++)); do names+=("part-$i.kon"); done

# median_us COMMAND...: the median of seven runs over fresh copies.
median_us() {
  local times=() start
  for _ in 1 2 3 4 5 6 7; do
    rm -rf "$work/timed"
    mkdir "$work/timed"
    for name in "${names[@]}"; do cp "$work/old.kon" "$work/timed/$name"; done
    start=$(now_us)
    (cd "$work/timed" && "$cli" "$@" "${names[@]}" < /dev/null > /dev/null 2>&1) || true
    times+=($(( $(now_us) - start )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 4p
}
load_us=$(median_us check)
run_us=$(median_us assign "${reference[@]}")
echo "file $(stat -c %s "$work/old.kon") bytes, $files a run; a check takes ${load_us} us, an assign ${run_us} us"

# A run that ended before its kill is not counted, and another is made in
# its place, so that every counted kill interrupted a run, until KILLS are
# counted or twenty times as many runs were made.
old=0 new=0 other=0 leftovers=0 most=0 finished=0
tries=$((20 * kills))
mkdir "$work/trial"
for ((counted = 0; counted < kills && counted + finished < tries;)); do
  rm -rf "$work/trial"
  mkdir "$work/trial"
  for name in "${names[@]}"; do cp "$work/old.kon" "$work/trial/$name"; done
  delay_us=$(( load_us + (RANDOM * 32768 + RANDOM) % (run_us - load_us + 1) ))
  (cd "$work/trial" && exec "$cli" assign "${names[@]}" "${reference[@]}" < /dev/null > /dev/null 2>&1) &
  pid=$!
  wait_us "$delay_us"
  kill -KILL "$pid" 2> /dev/null || true
  status=0
  wait "$pid" 2> /dev/null || status=$?
  if [ "$status" -ne 137 ]; then
    finished=$((finished + 1))
    continue
  fi
  counted=$((counted + 1))
  for name in "${names[@]}"; do
    if cmp -s "$work/trial/$name" "$work/old.kon"; then old=$((old + 1))
    elif cmp -s "$work/trial/$name" "$work/new.kon"; then new=$((new + 1))
    else other=$((other + 1)); fi
  done
  left=$(find "$work/trial" -mindepth 1 ! -name 'part-*.kon' | wc -l)
  if [ "$left" -gt 0 ]; then leftovers=$((leftovers + 1)); fi
  if [ "$left" -gt "$most" ]; then most=$left; fi
done
echo "$counted kills of runs of $files files: old content $old, new content $new, other content $other;" \
  "temporary files left behind after $leftovers, at most $most after one kill" \
  "($finished runs had ended before their kill and were not counted)"
if [ "$counted" -lt "$kills" ]; then
  echo "kill-during-save: $counted of $kills kills came during a run in $tries runs; the rest ended first" >&2
  exit 1
fi
