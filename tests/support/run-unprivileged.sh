#!/bin/sh
# Runs a test program as an unprivileged user when started as root, so that
# what root is never refused (writing a read-only file, creating a file in a
# read-only folder) is really exercised.
if [ "$(id -u)" -eq 0 ]; then
  exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
fi
exec "$@"
