#!/bin/sh
# The Win32 Vorschau's pixels beside rsvg-convert's picture of the same SVG
# at the same size, at a DPI: sorbelt-cli.exe writes the SVG of a copy of
# the example, rsvg-convert draws it at the DPI's scale, and the dialog test
# Win32VorschauPixels draws the Vorschau at that size in a Wine prefix of
# that DPI (LogPixels) and compares. Each DPI has a prefix of its own, made
# for each run and dropped after it.
# Usage: vorschau-pixels.sh DPI WORK EXAMPLE RSVG_CONVERT CLI.exe TEST.exe XVFB_RUN WINE_RUN ARCH PREFIX
set -eu
dpi=$1 work=$2 example=$3 rsvg=$4 cli=$5 test=$6 xvfb=$7
shift 7
here=$(cd "$(dirname "$0")" && pwd)
"$here/prepare-dialog-prefix.sh" "$@"
"$@" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null

rm -rf "$work"
mkdir -p "$work"
file="$work/Größe.kon"
cp "$example" "$file"
"$@" "$cli" preview "Z:$file" --x1 -2500 --y1 0 --texx1 0 --texy1 0 --x2 2500 --y2 3200 --texx2 2 --texy2 1.5 \
  -o "Z:$work/picture.svg" < /dev/null > /dev/null
zoom=$(awk "BEGIN { print $dpi / 96 }")
"$rsvg" -z "$zoom" -o "$work/rsvg.png" "$work/picture.svg"

# A screen large enough for the picture at 150 % beside the dialog. Wine's
# desktop keeps the screen of the display it was started on for as long as
# the prefix's server lives: the server is ended before and after, so that
# neither this run nor the next one meets a screen of another size.
WINEPREFIX="$3" wineserver -k 2> /dev/null || true
status=0
SORBELT_VORSCHAU_FILE="Z:$file" SORBELT_VORSCHAU_RSVG="Z:$work/rsvg.png" SORBELT_VORSCHAU_DPI=$dpi \
SORBELT_SCREEN=2600x1600x24 \
  "$here/run-in-display.sh" "$xvfb" "$@" "$test" --gtest_filter='Win32VorschauPixels.*' || status=$?
WINEPREFIX="$3" wineserver -k 2> /dev/null || true
# The prefix of this DPI serves this test alone: dropped after it (1.3 GB
# for 64 bits), unless SORBELT_KEEP_WINE_PREFIXES=1.
[ "${SORBELT_KEEP_WINE_PREFIXES:-}" = 1 ] || rm -rf "$3" "$3.lock"
exit "$status"
