#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need that are missing, and
# the German locale the tests run the mapping under. Every script that needs
# packages calls this first; it does nothing when all are there.
# Usage: scripts/install-deps.sh
#
# Not root, it installs through sudo; without sudo it names what is missing
# and stops. SORBELT_DEPS_ASSUME_MISSING="pkg ..." takes those packages as
# missing whether they are installed or not; the tests of this script use it.
set -euo pipefail
script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")

# One package a line, grouped by what needs it.
packages=(
  # the build
  g++ cmake make pkg-config
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev qt6-svg-dev
  # the tests and benchmarks
  googletest libgtest-dev libbenchmark-dev
  locales
  valgrind hyperfine time
  # the preview tests: an XML and a PNG reader, and a real SVG renderer
  libtinyxml2-dev libpng-dev librsvg2-bin
  # the dialog under a virtual display (its tests, and the README's xvfb-run)
  xvfb xauth
  # the tests of the manual page (groff renders it) and the bash completion
  groff-base bash-completion
  # the Debian package: cpack -G DEB (dpkg-shlibdeps, file) and its check
  dpkg-dev file lintian
  # the fuzzers: clang and its sanitizer runtime
  clang libclang-rt-dev
  # the Windows builds and their tests under Wine; the plain mingw-w64
  # compilers are the win32 thread variant, so the -posix ones by name
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 wine32:i386
  # the Windows dialog: its icon (icotool), its installer (makensis), and
  # the "MS Sans Serif" its tests lay it out in under Wine
  icoutils nsis fonts-wine
)

installed() {
  case " ${SORBELT_DEPS_ASSUME_MISSING:-} " in *" $1 "*) return 1 ;; esac
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# What is missing, all of it first, so that one line can name it.
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
# wine32 is a package of the i386 architecture, which dpkg must know first.
need_i386=
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1
need_locale=
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || need_locale=1

if [ "$(id -u)" -ne 0 ] && ! command -v sudo > /dev/null &&
  { [ ${#missing[@]} -gt 0 ] || [ -n "$need_i386" ] || [ -n "$need_locale" ]; }; then
  what=()
  [ ${#missing[@]} -eq 0 ] || what+=("Debian packages ${missing[*]}")
  [ -z "$need_i386" ] || what+=("the i386 architecture (for wine32)")
  [ -z "$need_locale" ] || what+=("the locale de_DE.UTF-8")
  joined=$(printf '%s, ' "${what[@]}")
  echo "install-deps: missing ${joined%, }; installing needs root and sudo is not installed:" \
    "run su -c '$script' once, or install sudo, then try again" >&2
  exit 1
fi

if [ -n "$need_i386" ]; then
  echo "install-deps: adding the i386 architecture for wine32"
  as_root dpkg --add-architecture i386
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run the mapping under a German locale, whose decimal comma must
# not change a single bit.
if [ -n "$need_locale" ]; then
  echo "install-deps: generating the locale de_DE.UTF-8"
  # Listed in /etc/locale.gen it survives the locales package regenerating
  # its archive on a later upgrade.
  if [ -f /etc/locale.gen ] && command -v locale-gen > /dev/null; then
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
      echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen > /dev/null
    as_root locale-gen > /dev/null
  else
    as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi
