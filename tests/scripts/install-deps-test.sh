#!/usr/bin/env bash
# scripts/install-deps.sh for a user who is not root, with packages taken as
# missing (SORBELT_DEPS_ASSUME_MISSING): without sudo it stops with one line
# naming them and the way on; with sudo it installs them through it, one line
# for each group, apt's output in the log; asked for one group it installs
# that group's packages alone. As root the script runs as nobody, from a copy
# nobody can reach; and as root itself in a checkout of nobody's, whose log
# must be nobody's. The test command without sudo stops after that one line.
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
for tool in bash id grep dirname basename env cat mkdir tail mktemp rm find sort awk sed nproc cut diff stat setpriv \
  sh; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
# This machine's packages, its architectures and locales are not the test's:
# stand-ins say every package is installed, i386 added and de_DE.UTF-8
# there, so that only the packages taken as missing are.
printf '#!/bin/sh\nprintf "install ok installed"\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\n[ "$1" = --print-foreign-architectures ] && echo i386\n' > "$work/bin/dpkg"
printf '#!/bin/sh\necho de_DE.utf8\n' > "$work/bin/locale"
chmod 755 "$work/bin/dpkg-query" "$work/bin/dpkg" "$work/bin/locale"
touch "$work/sudo.log"
chmod 666 "$work/sudo.log"
mkdir "$work/log"
chmod 777 "$work/log"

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

# run [GROUP...], with xvfb (tests), lintian (package) and cmake (build)
# taken as missing.
run() {
  set +e
  : > "$work/sudo.log"
  as_user env -i PATH="$work/bin" SORBELT_DEPS_ASSUME_MISSING="xvfb lintian cmake" \
    SORBELT_DEPS_LOG="$work/log/install-deps.log" bash "$work/install-deps.sh" "$@" > "$work/out" 2> "$work/err"
  rc=$?
  set -e
}

# Without sudo: one line on standard error, status 1, nothing tried.
run
[ "$rc" -eq 1 ] || fail "without sudo: exit status $rc, not 1"
[ ! -s "$work/out" ] || fail "without sudo: standard output: $(cat "$work/out")"
err=$(cat "$work/err")
[ "$(wc -l < "$work/err")" -eq 1 ] || fail "without sudo: not one line: $err"
for part in "missing Debian packages cmake xvfb lintian" "needs root" "sudo is not installed" \
  "su -c '$work/install-deps.sh'" "install sudo"; do
  [[ $err == *"$part"* ]] || fail "without sudo: '$part' not in: $err"
done
[[ $err != *"command not found"* ]] || fail "without sudo: $err"

# The test command without sudo: the set-up's one line once, then it stops
# at once with the set-up's status, before anything that needs a package.
mkdir -p "$work/checkout/scripts"
cp "$source_dir"/scripts/*.sh "$work/checkout/scripts/"
chmod -R a+rX "$work/checkout"
[ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$work/checkout"
set +e
as_user env -i PATH="$work/bin" HOME="$work/checkout" SORBELT_DEPS_ASSUME_MISSING="xvfb lintian cmake" \
  SORBELT_DEPS_LOG="$work/log/install-deps.log" bash "$work/checkout/scripts/test.sh" > "$work/out" 2>&1
rc=$?
set -e
out=$(cat "$work/out")
[ "$rc" -eq 1 ] || fail "test.sh without sudo: exit status $rc, not 1: $out"
[ "$(grep -c 'install-deps: missing' "$work/out")" -eq 1 ] || fail "test.sh without sudo: not one missing line: $out"
[[ $out != *"command not found"* ]] || fail "test.sh without sudo: $out"
[[ $out != *" passed, "* ]] || fail "test.sh without sudo: counts of phases that never ran: $out"
[[ $out == *"set-up: FAILED"*"nothing was built or tested"* ]] || fail "test.sh without sudo: no clear end: $out"

# With sudo: apt-get through it, the missing packages and no others, one
# line for each group, apt's own output in the log alone.
cat > "$work/bin/sudo" <<SUDO
#!/bin/sh
echo "\$*" >> "$work/sudo.log"
echo "apt output of \$1"
SUDO
chmod 755 "$work/bin/sudo"
run
[ "$rc" -eq 0 ] || fail "with sudo: exit status $rc: $(cat "$work/err")"
log=$(cat "$work/sudo.log")
[[ $log == *"apt-get update -qq"* ]] || fail "with sudo: no apt-get update in: $log"
[[ $log == *"apt-get install -y -qq --no-install-recommends cmake xvfb lintian" ]] ||
  fail "with sudo: not the three packages in: $log"
out=$(cat "$work/out")
for line in "install-deps: build: cmake" "install-deps: tests: xvfb" "install-deps: package: lintian"; do
  grep -qxF "$line" "$work/out" || fail "with sudo: no line '$line' in: $out"
done
[[ $out != *"apt output"* ]] || fail "with sudo: apt's output shown: $out"
grep -q "apt output of apt-get" "$work/log/install-deps.log" || fail "with sudo: apt's output not in the log"

# One group: its missing package alone.
run build
[ "$rc" -eq 0 ] || fail "build alone: exit status $rc: $(cat "$work/err")"
log=$(cat "$work/sudo.log")
[[ $log == *"apt-get install -y -qq --no-install-recommends cmake" ]] ||
  fail "build alone: not cmake alone in: $log"
run nonsense
[ "$rc" -eq 2 ] || fail "an unknown group: exit status $rc, not 2"

# --help and -h: the usage on standard output, nothing installed.
for option in --help -h; do
  run "$option"
  [ "$rc" -eq 0 ] || fail "$option: exit status $rc, not 0: $(cat "$work/err")"
  [ ! -s "$work/sudo.log" ] || fail "$option: installed: $(cat "$work/sudo.log")"
  [ ! -s "$work/err" ] || fail "$option: standard error: $(cat "$work/err")"
  out=$(cat "$work/out")
  [[ $out == "Usage: "*"install-deps.sh [GROUP...]"* ]] || fail "$option: no usage line: $out"
  for group in build tests package fuzz windows; do
    [[ $out == *" $group"* ]] || fail "$option: group $group not named: $out"
  done
done

# Root through su in another user's checkout: the log, and the build folder
# it lies in, are that user's, who may remove them and build there after.
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$work/apt"
  printf '#!/bin/sh\necho "apt output of $*"\n' > "$work/apt/apt-get"
  chmod 755 "$work/apt/apt-get"
  rm -rf "$work/checkout/build"
  set +e
  env -i PATH="$work/apt:$work/bin" SORBELT_DEPS_ASSUME_MISSING="cmake" \
    bash "$work/checkout/scripts/install-deps.sh" build > "$work/out" 2>&1
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "root in a user's checkout: exit status $rc: $(cat "$work/out")"
  for made in build build/install-deps.log; do
    owner=$(stat -c %u:%g "$work/checkout/$made" 2>/dev/null || echo none)
    [ "$owner" = 65534:65534 ] || fail "root in a user's checkout: $made owned by $owner, not the checkout's owner"
  done
  grep -q "apt output of install" "$work/checkout/build/install-deps.log" ||
    fail "root in a user's checkout: apt's output not in the log"
else
  echo "root in a user's checkout: not tried, the test does not run as root"
fi

[ "$status" -eq 0 ] && echo "install-deps.sh: every case as expected"
exit "$status"
