#!/bin/sh
# Runs a Windows program under Wine in a prefix of its own, which the first
# run creates; the programs run at once after it wait for it to be ready.
#   wine-run.sh win64|win32 PREFIX PROGRAM.exe [ARGUMENT...]
set -eu
arch=$1
prefix=$2
shift 2
export WINEARCH="$arch" WINEPREFIX="$prefix"
# Wine's own chatter would mix with the program's messages; no Mono or
# Gecko for console programs.
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$prefix/.sorbelt-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.sorbelt-ready" ]; then
      wineboot --init >/dev/null 2>&1
      wineserver --wait
      touch "$prefix/.sorbelt-ready"
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
