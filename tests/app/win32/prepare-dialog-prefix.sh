#!/bin/sh
# Makes the Wine prefix of a Windows build ready for the dialog tests:
# - Wine's X11 driver not managed by a window manager (there is none in Xvfb),
#   which also spares the 2 s Wine otherwise waits at the exit of a program
#   that showed a window;
# - "MS Sans Serif" of Debian's fonts-wine, the bitmap font of Windows' own
#   metrics, in the prefix's Fonts folder, the one place Wine 8 finds it
#   (without it the dialog gets DejaVu Sans, 7 × 13 base units).
#   prepare-dialog-prefix.sh EMULATOR...   (wine-run.sh ARCH PREFIX)
set -eu
prefix=$3
"$@" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null
fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp -u /usr/share/wine/fonts/sserife.fon "$fonts/"
# The session reg started ends here: a dialog case started while it lives
# would join it, and its windows would open on no display.
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
WINEPREFIX=$prefix wineserver -w
