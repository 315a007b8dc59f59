#!/usr/bin/env bash
# Whole-process comparison: `sorbelt-cli assign` on the largest construction
# against `cp` of the same file, both on a memory file system, timed with
# hyperfine; then the peak memory of the assign with /usr/bin/time -v, beside
# that of an assign on the smallest construction (the process's fixed size).
#
# Then `sorbelt-cli diff` of two identical largest files against `cmp`.
#
# Usage: bench/compare.sh [BUILD_DIR]   (a build with SORBELT_BUILD_BENCH=ON)
# SORBELT_CLI=path measures another sorbelt-cli build with the same files.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build-bench"}
cli=${SORBELT_CLI:-"$build/cli/sorbelt-cli"}
make=$build/bench/sorbelt-make-construction
for tool in "$cli" "$make"; do
  [ -x "$tool" ] || { echo "compare: $tool is missing; build with -DSORBELT_BUILD_BENCH=ON" >&2; exit 1; }
done
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "compare: $tool is missing (Debian packages hyperfine, time)" >&2; exit 1; }
done

shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
dir=$(mktemp -d "$shm/sorbelt-compare.XXXXXX")
trap 'rm -rf "$dir"' EXIT

largest=$dir/largest.kon
smallest=$dir/smallest.kon
"$make" "$largest" > /dev/null
"$make" --points 1 --index-records 6 --long-polygon 0 "$smallest" > /dev/null
size=$(stat -c %s "$largest")

# Reference points that keep every texture value well inside +-2147.
assign_args=(--x1 0 --y1 0 --texx1 0 --texy1 0 --x2 1000 --y2 1000 --texx2 1 --texy2 1)

# cp copies inside the kernel (copy_file_range); dd with 64 KiB blocks takes
# the bytes through the process once, as any program that reads and writes
# the file must; check is the load alone.
echo "largest construction: $size bytes on $shm"
hyperfine -N --warmup 10 --min-runs 100 --export-csv "$dir/times.csv" \
  --command-name cp "cp $largest $dir/copy.kon" \
  --command-name dd "dd if=$largest of=$dir/dd.kon bs=64K status=none" \
  --command-name check "$cli check $largest" \
  --command-name assign "$cli assign $largest ${assign_args[*]}"

# The CSV holds command,mean,stddev,median,user,system,min,max in seconds.
awk -F, '
  NR > 1 { mean[$1] = $2; median[$1] = $4; low[$1] = $7 }
  function line(what, a, b) {
    printf "%-14s mean %.2f, median %.2f, fastest %.2f\n", what, mean[a] / mean[b], median[a] / median[b], low[a] / low[b]
  }
  END {
    print ""
    line("assign / cp:", "assign", "cp")
    print "               (target <= 1.5)"
    line("assign / dd:", "assign", "dd")
    line("check / cp:", "check", "cp")
    line("dd / cp:", "dd", "cp")
  }' "$dir/times.csv"

# cp's time moves with what the page allocator was left with, by a third
# from one hyperfine run to the next here: five more runs of the two side by
# side, and the median of their ratios. Above, assign reads the file its own
# run before has just written, while cp reads one that has stood in the
# page cache all along; reading fresh pages costs more (the system moves
# them to its list of pages in use). So here each command reads a copy of
# the largest file written just before it, untimed (--prepare).
ratios=()
for _ in 1 2 3 4 5; do
  hyperfine -N --warmup 10 --min-runs 60 --style none --export-csv "$dir/round.csv" \
    --prepare "cp $largest $dir/cp-input.kon" --command-name cp "cp $dir/cp-input.kon $dir/copy.kon" \
    --prepare "cp $largest $dir/input.kon" --command-name assign "$cli assign $dir/input.kon ${assign_args[*]}" \
    > /dev/null
  ratios+=("$(awk -F, 'NR > 1 { m[$1] = $4 } END { printf "%.2f", m["assign"] / m["cp"] }' "$dir/round.csv")")
done
printf '\nassign / cp in five more runs, each reading a file just written: %s; median %s (target <= 1.5)\n' \
  "${ratios[*]}" "$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n 3p)"

peak() {  # peak resident set of one run, in kilobytes
  /usr/bin/time -v "$@" 2>&1 > /dev/null < /dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}
fixed=$(peak "$cli" assign "$smallest" "${assign_args[@]}")
full=$(peak "$cli" assign "$largest" "${assign_args[@]}")
awk -v fixed="$fixed" -v full="$full" -v size="$size" 'BEGIN {
  printf "\npeak memory: %d kB for the largest file, %d kB for the smallest (the fixed size)\n", full, fixed
  printf "above the fixed size: %d kB, %.2f times the file size of %d kB (target <= 1.5)\n",
         full - fixed, (full - fixed) * 1024 / size, size / 1024
}'

# Two files of the same bytes: diff can answer before it decodes them.
cp "$largest" "$dir/same.kon"
echo
hyperfine -N --warmup 10 --min-runs 100 --style basic --export-csv "$dir/diff.csv" \
  --command-name cmp "cmp $largest $dir/same.kon" \
  --command-name diff "$cli diff $largest $dir/same.kon" > /dev/null
awk -F, 'NR > 1 { median[$1] = $4 }
  END { printf "diff / cmp of two identical largest files: median %.2f (%.2f ms / %.2f ms)\n", median["diff"] / median["cmp"], median["diff"] * 1000, median["cmp"] * 1000 }' "$dir/diff.csv"
