#!/usr/bin/env bash
# Builds the Debian package from the build folder, as the README says, into a
# folder of its own, and checks it: lintian reports no error, the package
# holds both programs, their manual pages, the bash completion, the desktop
# entry, the MIME type and the icons, and its dependencies are the library
# packages dpkg-shlibdeps found.
# Usage: check-deb.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
debs=("$out"/sorbelt_*.deb)
deb=${debs[0]}
echo "package: $(basename "$deb")"

status=0
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for path in \
  ./usr/bin/sorbelt \
  ./usr/bin/sorbelt-cli \
  ./usr/share/man/man1/sorbelt.1.gz \
  ./usr/share/man/man1/sorbelt-cli.1.gz \
  ./usr/share/bash-completion/completions/sorbelt-cli \
  ./usr/share/applications/sorbelt.desktop \
  ./usr/share/mime/packages/sorbelt.xml \
  ./usr/share/icons/hicolor/16x16/apps/sorbelt.png \
  ./usr/share/icons/hicolor/32x32/apps/sorbelt.png \
  ./usr/share/icons/hicolor/scalable/apps/sorbelt.svg \
  ./usr/share/doc/sorbelt/copyright \
  ./usr/share/doc/sorbelt/changelog.gz; do
  if ! grep -qxF "$path" <<< "$contents"; then
    echo "missing from the package: $path"
    status=1
  fi
done

# The manual page in the package is the one the program's --help makes.
extracted="$out/root"
dpkg-deb -x "$deb" "$extracted"
if ! gzip -dc "$extracted/usr/share/man/man1/sorbelt-cli.1.gz" | grep -q '^sorbelt\\-cli \\- '; then
  echo "usr/share/man/man1/sorbelt-cli.1.gz is not the manual page of sorbelt-cli"
  status=1
fi

# The C library, the C++ runtime and Qt's widgets, each with the version
# dpkg-shlibdeps takes from the symbols used.
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6widgets6; do
  if [[ ", $depends" != *", $library (>= "* ]]; then
    echo "Depends does not name $library with a version"
    status=1
  fi
done

# Errors fail the check; warnings are shown.
if ! lintian --allow-root --fail-on error "$deb"; then
  echo "lintian reports errors"
  status=1
fi
exit "$status"
