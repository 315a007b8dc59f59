#!/usr/bin/env bash
# scripts/install-deps.sh for a user who is not root, with two packages taken
# as missing (SORBELT_DEPS_ASSUME_MISSING): without sudo it stops with one
# line naming them and the way on; with sudo it installs them through it.
# As root the script runs as nobody, from a copy nobody can reach.
# Usage: install-deps-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$source_dir/scripts/install-deps.sh" "$work/"
chmod 755 "$work/install-deps.sh"

# A PATH of the few tools the script uses, so that no sudo is on it.
mkdir "$work/bin"
for tool in bash id dpkg dpkg-query grep locale dirname basename env cat; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
touch "$work/sudo.log"
chmod 666 "$work/sudo.log"

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
  else
    "$@"
  fi
}

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

run() {
  set +e
  as_user env -i PATH="$work/bin" SORBELT_DEPS_ASSUME_MISSING="xvfb lintian" \
    bash "$work/install-deps.sh" > "$work/out" 2> "$work/err"
  rc=$?
  set -e
}

# Without sudo: one line on standard error, status 1, nothing tried.
run
[ "$rc" -eq 1 ] || fail "without sudo: exit status $rc, not 1"
[ ! -s "$work/out" ] || fail "without sudo: standard output: $(cat "$work/out")"
err=$(cat "$work/err")
[ "$(wc -l < "$work/err")" -eq 1 ] || fail "without sudo: not one line: $err"
for part in "missing Debian packages xvfb lintian" "needs root" "sudo is not installed" \
  "su -c '$work/install-deps.sh'" "install sudo"; do
  [[ $err == *"$part"* ]] || fail "without sudo: '$part' not in: $err"
done
[[ $err != *"command not found"* ]] || fail "without sudo: $err"

# With sudo: apt-get through it, the missing packages and no others.
cat > "$work/bin/sudo" <<SUDO
#!/bin/sh
echo "\$*" >> "$work/sudo.log"
SUDO
chmod 755 "$work/bin/sudo"
run
[ "$rc" -eq 0 ] || fail "with sudo: exit status $rc: $(cat "$work/err")"
log=$(cat "$work/sudo.log")
[[ $log == *"apt-get update -qq"* ]] || fail "with sudo: no apt-get update in: $log"
[[ $log == *"apt-get install -y -qq --no-install-recommends xvfb lintian" ]] ||
  fail "with sudo: not the two packages in: $log"

[ "$status" -eq 0 ] && echo "install-deps.sh: both cases as expected"
exit "$status"
