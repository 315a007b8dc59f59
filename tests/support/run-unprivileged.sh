#!/bin/sh
# Runs a test program as an unprivileged user when started as root, so that
# what root is never refused (writing a read-only file, creating a file in a
# read-only folder) is really exercised. That user may not be able to enter
# the build folder (a checkout under /root or a 0700 home), so the program
# runs from a copy in a folder of its own under /tmp.
# Usage: run-unprivileged.sh PROGRAM [ARGUMENTS...]
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
folder=$(mktemp -d /tmp/sorbelt-unprivileged-XXXXXX) || exit 1
trap 'rm -rf "$folder"' EXIT
program="$folder/$(basename "$1")"
cp "$1" "$program" && chmod 755 "$folder" "$program" || exit 1
shift
cd "$folder" || exit 1
setpriv --reuid=65534 --regid=65534 --clear-groups -- "$program" "$@"
status=$?
exit $status
