#!/usr/bin/env bash
# Installs the build into a prefix of its own, as the README's ~/.local
# install does, and looks up the MIME type of files as a desktop does (gio,
# with the prefix first on XDG_DATA_DIRS): the install rebuilt the prefix's
# MIME database, and a file's content tells a construction from a Kontour
# drawing, whatever either is named.
# Usage: check-install.sh BUILD_DIR EXAMPLE.kon
set -euo pipefail
build=$1
example=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

if ! cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
  cat "$work/install.log"
  exit 1
fi
status=0
[ -f "$prefix/share/mime/mime.cache" ] || { echo "the install left the MIME database of $prefix unbuilt"; status=1; }

# A Kontour drawing: a gzip stream whose header names the type.
kontour() { printf '\037\213\010\000\000\000\000\000\000\003KOffice\000application/x-kontour\004\006'; }
mkdir "$work/files" "$work/home"
cp "$example" "$work/files/Größe.kon"
cp "$example" "$work/files/Bauteil"
kontour > "$work/files/drawing.kon"
while read -r name expected; do
  got=$(XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$prefix/share:/usr/share" \
    gio info -a standard::content-type "$work/files/$name" | sed -n 's/^ *standard::content-type: //p')
  if [ "$got" != "$expected" ]; then
    echo "$name: $got, not $expected"
    status=1
  fi
done <<'CASES'
Größe.kon application/x-sorbelt-construction
Bauteil application/x-sorbelt-construction
drawing.kon application/x-kontour
CASES
[ "$status" -ne 0 ] || echo "the MIME database is rebuilt, and content decides the type"
exit "$status"
