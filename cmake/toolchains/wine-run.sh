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
# Gecko for console programs; no menu builder, which would put a desktop
# entry, a .directory file and icons under the user's ~/.local/share for
# every shortcut an installer makes.
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=};winemenubuilder.exe=d"
# Wine gives Windows names to the Unix file system in the locale's character
# set: under C or POSIX (a login shell of a fresh system, a bare service) a
# name outside ASCII, such as 日本.kon, cannot be made at all. glibc always
# has C.UTF-8.
export LC_ALL=C.UTF-8
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/.sorbelt-ready" ]; then
    wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver --wait 9>&-
    touch "$prefix/.sorbelt-ready"
  fi
  # One wineserver that outlives its last program by 30 s: one that quits as
  # the next program connects makes that program fail at its start ("recvmsg:
  # Connection reset by peer"), as back-to-back runs often would. Wine's
  # services, which start with the server, are started here on /dev/null:
  # they live as long as the server and would otherwise hold the first
  # program's output open, which keeps whoever reads it waiting.
  if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"
# A program that marks the start of its main (SORBELT_MARKS_START=1, the test
# programs) and ends with a failure before it is tried again, up to twice,
# when it never got there: Wine now and then fails a program at its very
# start (about once in a thousand runs). A program that reached its main is
# never tried again, whatever it did after.
#
# With SORBELT_WINE_ALONE=1 (a program shown on a display of its own) the
# prefix's Wine session ends with the program, while that display still
# stands: a desktop process kept by the server would hold on to it, and the
# windows of the next program there would open on a display that is gone.
run() {
  if [ "${SORBELT_WINE_ALONE:-}" = 1 ]; then
    status=0
    wine "$@" || status=$?
    wineserver -k 2>/dev/null || true
    wineserver -w
    return "$status"
  fi
  wine "$@"
}
[ "${SORBELT_MARKS_START:-}" = 1 ] || { run "$@"; exit; }
marker=$(mktemp "${TMPDIR:-/tmp}/sorbelt-started.XXXXXX")
trap 'rm -f "$marker"' EXIT
export SORBELT_STARTED_MARKER="Z:$marker"
for try in 1 2 3; do
  rm -f "$marker"
  status=0
  run "$@" || status=$?
  if [ "$status" -eq 0 ] || [ -e "$marker" ] || [ "$try" -eq 3 ]; then
    exit "$status"
  fi
  echo "wine-run: $1 ended ($status) before its main; starting it again" >&2
done
