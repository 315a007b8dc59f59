#!/usr/bin/env bash
# Batches of small construction files: one `sorbelt-cli assign` of N files
# against `cp` of them and against `cp` followed by one `sync -f`, side by
# side in one hyperfine run; on a memory file system and on ext4 in a loop
# image this script makes and mounts. Then one small file against `cp` of it
# and against `cp` followed by `sync -f`, on both.
#
# The ext4 part needs root (mkfs, mount -o loop); without root it is left out
# with a note. Each command starts from the same files, written and synced
# beforehand (hyperfine --prepare), so that no run flushes another's pages.
#
# Usage: bench/batch.sh [BUILD_DIR]       (a build with SORBELT_BUILD_BENCH=ON)
# SORBELT_CLI=path measures another sorbelt-cli build (an older one, say);
# SORBELT_BATCH_SIZES="1000 2000" the batch sizes.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build-bench"}
cli=${SORBELT_CLI:-"$build/cli/sorbelt-cli"}
sizes=${SORBELT_BATCH_SIZES:-"1000 2000"}
[ -x "$cli" ] || { echo "batch: $cli is missing; build with -DSORBELT_BUILD_BENCH=ON" >&2; exit 1; }
command -v hyperfine > /dev/null || { echo "batch: hyperfine is missing (Debian package hyperfine)" >&2; exit 1; }

small=$root/examples/example.kon
assign_args="--x1 0 --y1 0 --texx1 0 --texy1 0 --x2 1000 --y2 1000 --texx2 1 --texy2 1"

work=$(mktemp -d)
image=""
cleanup() {
  if [ -n "$image" ]; then umount "$work/ext4" 2> /dev/null || true; rm -f "$image"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Prints the medians of assign / cp and assign / cp+sync from hyperfine's CSV
# (command,mean,stddev,median,user,system,min,max).
ratios() {
  awk -F, '
    NR > 1 { median[$1] = $4 }
    END {
      printf "  medians: assign %.1f ms, cp %.1f ms, cp+sync %.1f ms\n", median["assign"] * 1000, median["cp"] * 1000, median["cp+sync"] * 1000
      printf "  assign / cp %.2f, assign / (cp + sync -f) %.2f\n", median["assign"] / median["cp"], median["assign"] / median["cp+sync"]
    }' "$1"
}

# batch DIR N: N copies of the small file in DIR/source, timed in DIR.
batch() {
  local dir=$1 count=$2 files=()
  rm -rf "$dir/source"
  mkdir -p "$dir/source"
  for ((i = 0; i < count; i++)); do cp "$small" "$dir/source/part-$i.kon"; done
  for ((i = 0; i < count; i++)); do files+=("$dir/work/part-$i.kon"); done
  sync -f "$dir/source"
  echo "$count files of $(stat -c %s "$small") bytes on $(stat -f -c %T "$dir")"
  hyperfine -N --warmup 2 --min-runs 10 --style basic --export-csv "$dir/times.csv" \
    --prepare "sh -c 'rm -rf $dir/work $dir/copy && cp -r $dir/source $dir/work && sync -f $dir/work'" \
    --command-name cp "cp -r $dir/work $dir/copy" \
    --command-name cp+sync "sh -c 'cp -r $dir/work $dir/copy && sync -f $dir/copy'" \
    --command-name assign "$cli assign ${files[*]} $assign_args" > /dev/null
  ratios "$dir/times.csv"
}

shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=$work
mem=$(mktemp -d "$shm/sorbelt-batch.XXXXXX")
trap 'rm -rf "$mem"; cleanup' EXIT
for count in $sizes; do batch "$mem" "$count"; done

if [ "$(id -u)" -eq 0 ]; then
  image=$work/ext4.img
  truncate -s 1G "$image"
  mkfs.ext4 -q "$image"
  mkdir "$work/ext4"
  mount -o loop "$image" "$work/ext4"
  for count in $sizes; do batch "$work/ext4" "$count"; done
  # The ways to make a batch durable, without the tool around them.
  flush=$build/bench/sorbelt-flush-ways
  if [ -x "$flush" ]; then
    count=${sizes##* }
    mkdir -p "$work/ext4/flush"
    echo "making $count new files durable on ext4: one syncfs, parallel fsyncs, or each file's fsync and the folder's"
    hyperfine -N --warmup 1 --min-runs 5 --style basic --export-csv "$work/flush.csv" \
      --prepare "sync -f $work/ext4/flush" \
      --command-name syncfs "$flush syncfs $work/ext4/flush $count" \
      --command-name parallel "$flush parallel $work/ext4/flush $count" \
      --command-name each "$flush each $work/ext4/flush $count" > /dev/null
    awk -F, 'NR > 1 { median[$1] = $4 }
      END { printf "  medians: syncfs %.1f ms, parallel fsyncs %.1f ms, each %.1f ms\n", median["syncfs"] * 1000, median["parallel"] * 1000, median["each"] * 1000 }' "$work/flush.csv"
  fi
else
  echo "ext4: left out (making and mounting the loop image needs root)"
fi

# one DIR: one small file, one process (mostly start-up), in DIR; beside cp
# and cp followed by one sync -f, as the save makes its file durable.
one() {
  local dir=$1
  echo "one file of $(stat -c %s "$small") bytes on $(stat -f -c %T "$dir")"
  cp "$small" "$dir/one.kon"
  hyperfine -N --warmup 20 --min-runs 200 --style basic --export-csv "$dir/one.csv" \
    --command-name cp "cp $dir/one.kon $dir/one-copy.kon" \
    --command-name cp+sync "sh -c 'cp $dir/one.kon $dir/one-copy.kon && sync -f $dir/one-copy.kon'" \
    --command-name assign "$cli assign $dir/one.kon $assign_args" \
    --command-name version "$cli --version" \
    --command-name true "true" > /dev/null
  awk -F, 'NR > 1 { median[$1] = $4 }
    END {
      printf "  medians: assign %.2f ms, cp %.2f ms, cp+sync %.2f ms, --version %.2f ms, true %.2f ms\n", median["assign"] * 1000, median["cp"] * 1000, median["cp+sync"] * 1000, median["version"] * 1000, median["true"] * 1000
      printf "  assign / cp %.2f, assign / (cp + sync -f) %.2f, --version / true %.2f\n", median["assign"] / median["cp"], median["assign"] / median["cp+sync"], median["version"] / median["true"]
    }' "$dir/one.csv"
}
one "$mem"
if [ -n "$image" ]; then one "$work/ext4"; fi
