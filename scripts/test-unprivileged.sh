#!/usr/bin/env bash
# Runs the test command once more as a user who is not root, so that no test
# passes only because root may write any file: as root, scripts/test.sh calls
# it after its own phases. The user is the system account sorbelt-ci, made
# on the first run; it runs scripts/test.sh (its set-up, the normal suite,
# the Windows suites and the check of its home and checkout) in a copy of
# the checkout that it owns, under a temporary folder (SORBELT_UNPRIVILEGED_TMP,
# default /tmp), with a home of its own there: the checkout may lie where no
# other user may enter (under /root, say). The copy's build folders start
# fresh, as a CMake build folder cannot move; the copy is removed at the end,
# its ctest logs kept in build/unprivileged/. The counts of its phases are
# added to SORBELT_RESULTS as "unprivileged-NAME".
# Usage: scripts/test-unprivileged.sh   (as root)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
user=sorbelt-ci
if [ "$(id -u)" -ne 0 ]; then
  echo "test-unprivileged: run it as root; as any other user scripts/test.sh already runs unprivileged" >&2
  exit 2
fi
if ! id -u "$user" > /dev/null 2>&1; then
  useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  echo "test-unprivileged: made the system user $user"
fi

work=$(mktemp -d "${SORBELT_UNPRIVILEGED_TMP:-/tmp}/sorbelt-unprivileged-XXXXXX")
# Removed however the run ends, an interrupt or a terminate included.
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
chmod 755 "$work"
copy="$work/checkout"
mkdir "$copy" "$work/home"
# The checkout as it stands, without its build folders; git's own files only
# where they are the checkout's (a worktree's .git names its main one's).
exclude=(--exclude='./build*')
[ -d "$root/.git" ] || exclude+=(--exclude=./.git)
tar -C "$root" "${exclude[@]}" -cf - . | tar -C "$copy" -xf -
chown -R "$user:$user" "$copy" "$work/home"

start=$SECONDS
status=0
runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin \
  HOME="$work/home" USER="$user" LOGNAME="$user" SHELL=/bin/sh LANG="${LANG:-C.UTF-8}" \
  ${CI:+CI="$CI"} ${SORBELT_JOBS:+SORBELT_JOBS="$SORBELT_JOBS"} \
  SORBELT_PHASES="set-up build tests Windows unchanged" \
  "$copy/scripts/test.sh" < /dev/null || status=$?

mkdir -p "$root/build/unprivileged"
for folder in "$copy"/build*/; do
  name=$(basename "$folder")
  for log in ctest.log ctest-junit.xml build.log; do
    [ ! -f "$folder/$log" ] || install -D -m 644 "$folder/$log" "$root/build/unprivileged/$name/$log"
  done
done
if [ -n "${SORBELT_RESULTS:-}" ] && [ -f "$copy/build/test-results" ]; then
  sed 's/^/unprivileged-/' "$copy/build/test-results" >> "$SORBELT_RESULTS"
fi
echo "test-unprivileged: as $user in $((SECONDS - start)) s, its ctest logs in $root/build/unprivileged/"
exit "$status"
