#!/usr/bin/env bash
# Set-up shared by the run and test commands: installs the Debian packages
# that are missing, generates the German locale the tests use, configures and
# builds. Usage: scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build"}
shift || true

packages=(
  g++ cmake make pkg-config
  googletest libgtest-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev
  locales
  clang libclang-rt-14-dev valgrind
  hyperfine time
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run the mapping under a German locale, whose decimal comma must
# not change a single bit.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating the locale de_DE.UTF-8"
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

cmake -S "$root" -B "$build" -DSORBELT_WERROR=ON "$@" > /dev/null
cmake --build "$build" -j"$(nproc)"
