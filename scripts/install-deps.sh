#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need that are missing, and
# the German locale the tests run the mapping under. Every script that needs
# packages calls this first; it does nothing when all are there.
# Usage: scripts/install-deps.sh
set -euo pipefail

# One package a line, grouped by what needs it.
packages=(
  # the build
  g++ cmake make pkg-config
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev
  # the tests and benchmarks
  googletest libgtest-dev libbenchmark-dev
  locales
  valgrind hyperfine time
  # the fuzzers: clang and its sanitizer runtime
  clang libclang-rt-dev
  # the Windows builds and their tests under Wine; the plain mingw-w64
  # compilers are the win32 thread variant, so the -posix ones by name
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 wine32:i386
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# wine32 is a package of the i386 architecture, which dpkg must know first.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "install-deps: adding the i386 architecture for wine32"
  as_root dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run the mapping under a German locale, whose decimal comma must
# not change a single bit.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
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
