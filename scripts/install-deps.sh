#!/usr/bin/env bash
# Usage: scripts/install-deps.sh [GROUP...]   (build tests package fuzz
#                                              windows; none given: all)
#        scripts/install-deps.sh --help       (this text)
#
# Installs the Debian packages that are missing, by purpose: the build of the
# two programs, the tests, the Debian package, the fuzzers and the Windows
# builds; with the tests the German locale they run the mapping under. Every
# script that needs packages calls this first for the groups it needs; it
# does nothing when all are there.
#
# One line for each group names what it installs; apt's own output goes to
# build/install-deps.log (SORBELT_DEPS_LOG), shown in part should it fail.
# Not root, it installs through sudo; without sudo it names what is missing
# and stops. SORBELT_DEPS_ASSUME_MISSING="pkg ..." takes those packages as
# missing whether they are installed or not; the tests of this script use it.
set -euo pipefail
script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
log=${SORBELT_DEPS_LOG:-$(dirname "$(dirname "$script")")/build/install-deps.log}

# The usage is the comment this script begins with.
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  while IFS= read -r line; do
    case $line in
    '#!'*) ;;
    '#'*) line=${line#\#}; printf '%s\n' "${line# }" ;;
    *) break ;;
    esac
  done < "$script"
  exit 0
fi

# One package a line, grouped by what needs it.
all_groups=(build tests package fuzz windows)
# sorbelt and sorbelt-cli, their manual pages and completion
build=(
  g++ cmake make pkg-config
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev qt6-svg-dev
)
tests=(
  # GoogleTest, the benchmarks, the memory check, the German locale
  googletest libgtest-dev libbenchmark-dev
  locales
  valgrind hyperfine time
  # the preview tests: an XML and a PNG reader, and a real SVG renderer
  libtinyxml2-dev libpng-dev librsvg2-bin
  # the dialog under a virtual display (its tests, and the README's xvfb-run)
  xvfb xauth
  # the tests of the manual page (groff renders it) and the bash completion
  groff-base bash-completion
  # the MIME type looked up as a desktop does (gio)
  libglib2.0-bin shared-mime-info
  # the README's recipe for a list of files spread over machines
  parallel
)
# the Debian package: dpkg-buildpackage with debhelper, and its check
package=(
  build-essential dpkg-dev debhelper file lintian
)
# the fuzzers: clang and its sanitizer runtime
fuzz=(
  clang libclang-rt-dev
)
windows=(
  # the Windows builds and their tests under Wine; the plain mingw-w64
  # compilers are the win32 thread variant, so the -posix ones by name
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 wine32:i386
  # the Windows dialog: its icon (icotool), its installer (makensis), and
  # the "MS Sans Serif" its tests lay it out in under Wine
  icoutils nsis fonts-wine
)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=("${all_groups[@]}")
for group in "${groups[@]}"; do
  case " ${all_groups[*]} " in *" $group "*) ;; *)
    echo "install-deps: no group $group; the groups are ${all_groups[*]}" >&2
    exit 2 ;;
  esac
done
wants() { case " ${groups[*]} " in *" $1 "*) return 0 ;; esac; return 1; }

installed() {
  case " ${SORBELT_DEPS_ASSUME_MISSING:-} " in *" $1 "*) return 1 ;; esac
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# What is missing, all of it first, so that one line can name it.
missing=()
declare -A missing_in
for group in "${groups[@]}"; do
  declare -n list=$group
  for p in "${list[@]}"; do
    if ! installed "$p"; then
      missing+=("$p")
      missing_in[$group]+=" $p"
    fi
  done
  unset -n list
done
# wine32 is a package of the i386 architecture, which dpkg must know first.
need_i386=
wants windows && ! dpkg --print-foreign-architectures | grep -qx i386 && need_i386=1
need_locale=
wants tests && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && need_locale=1

if [ "$(id -u)" -ne 0 ] && ! command -v sudo > /dev/null &&
  { [ ${#missing[@]} -gt 0 ] || [ -n "$need_i386" ] || [ -n "$need_locale" ]; }; then
  what=()
  [ ${#missing[@]} -eq 0 ] || what+=("Debian packages ${missing[*]}")
  [ -z "$need_i386" ] || what+=("the i386 architecture (for wine32)")
  [ -z "$need_locale" ] || what+=("the locale de_DE.UTF-8")
  joined=$(printf '%s, ' "${what[@]}")
  echo "install-deps: missing ${joined%, }; installing needs root and sudo is not installed:" \
    "run su -c '$script${1:+ $*}' once, or install sudo, then try again" >&2
  exit 1
fi

# Runs a step with its output in the log; should it fail, its last lines.
logged() {
  if ! "$@" >> "$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "install-deps: failed: $*; the whole output is in $log" >&2
    exit 1
  fi
}
# Root in a folder of another user's (su -c from that user's checkout) makes
# the log and its folder as that user, who can remove them and build there.
start_log() {
  local folder existing owner
  folder=$(dirname "$log")
  existing=$folder
  while [ ! -e "$existing" ]; do existing=$(dirname "$existing"); done
  owner=$(stat -c %u:%g "$existing")
  if [ "$(id -u)" -eq 0 ] && [ "${owner%%:*}" -ne 0 ]; then
    # Where that user may not write it (a log root left before), a
    # temporary one.
    setpriv --reuid="${owner%%:*}" --regid="${owner#*:}" --clear-groups -- \
      sh -c 'mkdir -p "$1" && : > "$2"' sh "$folder" "$log" 2> /dev/null ||
      log=$(mktemp "${TMPDIR:-/tmp}/sorbelt-install-deps-XXXXXX.log")
  else
    mkdir -p "$folder"
    : > "$log"
  fi
}
if [ ${#missing[@]} -gt 0 ] || [ -n "$need_i386" ] || [ -n "$need_locale" ]; then
  start_log
fi

if [ -n "$need_i386" ]; then
  echo "install-deps: adding the i386 architecture for wine32"
  logged as_root dpkg --add-architecture i386
fi

# "install-deps: GROUP: PACKAGE ...", in lines of at most 120 characters.
say_group() {
  local line="install-deps: $1:" word
  for word in $2; do
    if [ $((${#line} + 1 + ${#word})) -gt 120 ]; then
      echo "$line"
      line="  "
    fi
    line+=" $word"
  done
  echo "$line"
}
if [ ${#missing[@]} -gt 0 ]; then
  for group in "${groups[@]}"; do
    [ -z "${missing_in[$group]:-}" ] || say_group "$group" "${missing_in[$group]}"
  done
  echo "install-deps: ${#missing[@]} packages and what they need, apt's output in $log"
  logged as_root apt-get update -qq
  logged as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
    logged as_root locale-gen
  else
    logged as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi
