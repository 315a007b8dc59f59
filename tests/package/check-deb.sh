#!/usr/bin/env bash
# Builds the Debian package from a copy of the checkout as the README says
# (dpkg-buildpackage -us -uc -b) and checks it: lintian --pedantic reports
# no error and no warning; the package holds both programs, their manual
# pages, the bash completion, the desktop entry, the MIME type, the icons,
# the copyright and the changelog; its dependencies are the library packages
# dpkg-shlibdeps found; its version is the project's.
# Usage: check-deb.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
source_dir=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The checkout without its build folders and git's own files.
mkdir "$out/sorbelt"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$out/sorbelt" -xf -
if ! (cd "$out/sorbelt" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
  > "$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log"
  exit 1
fi
debs=("$out"/sorbelt_*.deb)
deb=${debs[0]}
echo "package: $(basename "$deb")"

status=0
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] ||
  { echo "version $(dpkg-deb --field "$deb" Version), not the project's $version"; status=1; }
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
# A MIME database belongs to the system's triggers, never to a package.
if grep -q '^\./usr/share/mime/.*cache' <<< "$contents"; then
  echo "the package holds a MIME database"
  status=1
fi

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

changes=("$out"/sorbelt_*.changes)
if ! lintian --allow-root --pedantic --fail-on error,warning "${changes[0]}"; then
  echo "lintian reports errors or warnings"
  status=1
fi
exit "$status"
