#!/usr/bin/env bash
# Runs a command in a virtual X display of its own (xvfb-run -a). Wine's
# desktop process outlives the program it showed and, when the display goes
# at the end, reports "X connection to :N broken (explicit kill or server
# shutdown)." on the standard error it inherited; that one line is dropped,
# everything else passes through.
# Usage: run-in-display.sh XVFB_RUN COMMAND [ARGUMENT...]
# SORBELT_SCREEN sets the screen (default 1024x768x24). A Wine program run
# so ends its Wine session with it, while the display stands
# (cmake/toolchains/wine-run.sh).
set -u
export SORBELT_WINE_ALONE=1
xvfb_run=$1
shift
# Standard output stays as it is; standard error goes through the filter.
exec 3>&1
"$xvfb_run" -a -s "-screen 0 ${SORBELT_SCREEN:-1024x768x24}" "$@" 2>&1 1>&3 3>&- |
  grep --line-buffered -vxE 'X connection to :[0-9]+ broken \(explicit kill or server shutdown\)\.' >&2
exit "${PIPESTATUS[0]}"
