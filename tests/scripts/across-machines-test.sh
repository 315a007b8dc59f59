#!/usr/bin/env bash
# The README's recipe for one list of files over many machines, run as the
# README writes it with GNU parallel on this machine alone: machines.txt
# holds "2/:" (two jobs at once here), the pieces are of 7 names instead of
# 10000. Some 50 files, names with spaces, a newline and letters beyond
# ASCII among them, and one that does not load: one JSON line for each
# file, the one that failed alone in failed.jsonl, every other mapped, and
# each piece's status in the job log.
# Usage: across-machines-test.sh README SORBELT_CLI EXAMPLE
set -euo pipefail
readme=$1
cli=$2
example=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# The recipe: the code block after its marker.
recipe=$(awk '/^<!-- beyond one machine: parallel -->$/ { on = 1; next }
  on && /^```sh$/ { next } on && /^```$/ { exit } on { print }' "$readme")
[ -n "$recipe" ] || { echo "FAIL: no recipe in $readme"; exit 1; }
[[ $recipe == *"-N 10000"* && $recipe == *"/shared/parts"* ]] || { echo "FAIL: not the recipe: $recipe"; exit 1; }
recipe=${recipe//-N 10000/-N 7}
recipe=${recipe//\/shared\/parts/$work/parts}

mkdir -p "$work/parts/Übung" "$work/job" "$work/home"
names=()
for i in $(seq 1 45); do names+=("part $i.kon"); done
names+=("Übung/Größe.kon" "Übung/日本.kon" $'two\nlines.kon' "-dash.kon" "quote\".kon" "back\\slash.kon")
for name in "${names[@]}"; do cp "$example" "$work/parts/$name"; done
head -c 100 "$example" > "$work/parts/cut short.kon"
files=$((${#names[@]} + 1))
echo "2/:" > "$work/job/machines.txt"

# parallel keeps its own folder in PARALLEL_HOME, by default under the home.
(cd "$work/job" && env PATH="$(dirname "$cli"):$PATH" HOME="$work/home" PARALLEL_HOME="$work/home/.parallel" \
  bash -c "$recipe" < /dev/null > "$work/out" 2>&1) || true

results="$work/job/results.jsonl"
[ -f "$results" ] || { echo "FAIL: no results: $(cat "$work/out")"; exit 1; }
lines=$(wc -l < "$results")
[ "$lines" -eq "$files" ] || fail "$lines result lines for $files files: $(cat "$results")"
paths=$(sed -n 's/^{"path":"\(\([^"\\]\|\\.\)*\)".*/\1/p' "$results" | sort -u | wc -l)
[ "$paths" -eq "$files" ] || fail "$paths names of $files in the results"
mapped=$(grep -c '"status":"mapped"' "$results" || true)
[ "$mapped" -eq $((files - 1)) ] || fail "$mapped mapped of $((files - 1)): $(cat "$results")"
grep -q '"path":"[^"]*two\\nlines.kon","status":"mapped"' "$results" || fail "the name with a newline: $(cat "$results")"
failed=$(cat "$work/job/failed.jsonl" 2>/dev/null || true)
[[ $failed == *'cut short.kon","status":"failed"'*'"cause":"not loaded: cut short'* ]] ||
  fail "not the file that failed: $failed"
[ "$(wc -l < "$work/job/failed.jsonl")" -eq 1 ] || fail "more than one failed: $failed"
cmp -s "$example" "$work/parts/Übung/Größe.kon" && fail "Größe.kon reported mapped but unchanged"
cmp -s "$example" "$work/parts/cut short.kon" && fail "the file that does not load changed"
pieces=$(( (files + 6) / 7 ))
logged=$(awk 'NR > 1' "$work/job/jobs.log" | wc -l)
[ "$logged" -eq "$pieces" ] || fail "$logged pieces in the job log, not $pieces: $(cat "$work/job/jobs.log")"
ones=$(awk 'NR > 1 && $7 == 1' "$work/job/jobs.log" | wc -l)
[ "$ones" -eq 1 ] || fail "not one piece with status 1: $(cat "$work/job/jobs.log")"
[ -z "$(ls -A "$work/home" | grep -v '^\.parallel$')" ] || fail "written to the home: $(ls -A "$work/home")"

[ "$status" -eq 0 ] && echo "the recipe over machines: every case as expected"
exit "$status"
