#!/usr/bin/env bash
# The manual pages as man-db finds them after an install into a prefix of
# its own, as the README's ~/.local install does: the install indexed them,
# so that whatis and man -w find both with MANPATH on the prefix; each
# page's footer names the version and a date. The date is reproducible: the
# day of SOURCE_DATE_EPOCH where it is set, else the changelog's, never the
# day of the build (cmake/ManualDate.cmake, run here on a changelog of its
# own).
# Usage: check-manual.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source_dir=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
prefix="$work/prefix"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

if ! cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
  cat "$work/install.log"
  exit 1
fi
export MANPATH="$prefix/share/man" LC_ALL=C MANWIDTH=80
date=$(cmake -DCHANGELOG="$source_dir/debian/changelog" -P "$source_dir/cmake/ManualDate.cmake" 2>&1 || true)
while IFS='|' read -r page summary; do
  got=$(whatis --long "$page" 2> /dev/null || true)
  [[ $got == "$page (1)"*" - $summary" ]] || fail "whatis $page: '$got', not its summary '$summary'"
  where=$(man -w "$page" 2> /dev/null || true)
  [ "$where" = "$prefix/share/man/man1/$page.1.gz" ] || fail "man -w $page: '$where'"
  footer=$(man -P cat "$page" 2> /dev/null | grep -v '^$' | tail -n 1)
  [[ $footer == *"Sorbelt $version"*"$date"* ]] || fail "$page: the footer '$footer' lacks 'Sorbelt $version' or $date"
done <<'PAGES'
sorbelt|assign texture coordinates to a construction file (.kon) in a dialog
sorbelt-cli|assign texture coordinates to construction files (.kon)
PAGES

# The date: SOURCE_DATE_EPOCH's day, else the changelog's first entry's.
cat > "$work/changelog" <<'CHANGELOG'
sorbelt (1.0.1) unstable; urgency=medium

  * A later release.

 -- Sorbelt maintainers <sorbelt@example.org>  Mon, 08 Mar 2027 23:59:59 +0000

sorbelt (1.0.0) unstable; urgency=medium

  * The first.

 -- Sorbelt maintainers <sorbelt@example.org>  Fri, 25 Dec 2026 12:00:00 +0000
CHANGELOG
while read -r epoch expected; do
  if [ "$epoch" = - ]; then
    got=$(env -u SOURCE_DATE_EPOCH cmake -DCHANGELOG="$work/changelog" -P "$source_dir/cmake/ManualDate.cmake" 2>&1)
  else
    got=$(SOURCE_DATE_EPOCH=$epoch cmake -DCHANGELOG="$work/changelog" -P "$source_dir/cmake/ManualDate.cmake" 2>&1)
  fi
  [ "$got" = "$expected" ] || fail "SOURCE_DATE_EPOCH=$epoch: the date is '$got', not $expected"
done <<'DATES'
- 2027-03-08
0 1970-01-01
1767225599 2025-12-31
1767225600 2026-01-01
DATES
[ "$status" -ne 0 ] || echo "the install indexed both pages; their footers name the version and the date"
exit "$status"
