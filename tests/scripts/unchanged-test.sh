#!/usr/bin/env bash
# scripts/unchanged.sh, the test command's last check, on a home and a
# checkout of its own: nothing changed passes; a file the run left in the
# home (QtProject.conf), one changed there, one left in the checkout beside
# its build folders (fuzz-0.log) and one git ignores are each named, with a
# status other than 0; what lies in build*/ is never named, whatever its name.
# Usage: unchanged-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=scripts/unchanged.sh
source "$source_dir/scripts/unchanged.sh"
unset SORBELT_RESULTS

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# compare: the check's output in $work/out, its status in rc.
compare() {
  set +e
  HOME="$work/home" unchanged_compare "$1" "$work/before" > "$work/out" 2>&1
  rc=$?
  set -e
}

kinds=(plain)
if command -v git > /dev/null; then kinds+=(git); else echo "a git checkout: not tried, git is not installed"; fi
for kind in "${kinds[@]}"; do
  checkout="$work/$kind"
  rm -rf "$checkout" "$work/home" "$work/before"
  mkdir -p "$checkout/src" "$checkout/build" "$work/home/.config" "$work/before"
  echo 'int main() {}' > "$checkout/src/main.cpp"
  echo 'kept' > "$work/home/.profile"
  if [ $kind = git ]; then
    printf '/build*/\n*.log\n' > "$checkout/.gitignore"
    git -C "$checkout" init -q
    git -C "$checkout" add -A
    git -C "$checkout" -c user.name=t -c user.email=t@t commit -qm files
  fi
  HOME="$work/home" unchanged_snapshot "$checkout" "$work/before"

  # git quotes a name beyond ASCII; in a build folder it is left out too.
  mkdir -p "$checkout/build-win64/console"
  touch "$checkout/build/ctest.log" "$checkout/build-win64/console/Größe.kon"
  compare "$checkout"
  [ "$rc" -eq 0 ] || fail "$kind: nothing changed outside build/, status $rc: $(cat "$work/out")"

  echo '[FileDialog]' > "$work/home/.config/QtProject.conf"
  echo 'changed' > "$work/home/.profile"
  touch "$checkout/fuzz-0.log" "$checkout/src/left.o"
  compare "$checkout"
  out=$(cat "$work/out")
  [ "$rc" -ne 0 ] || fail "$kind: changes not seen: $out"
  for part in "the home $work/home changed" ".config/QtProject.conf" ".profile" "the checkout $checkout changed" \
    "fuzz-0.log" "src/left.o"; do
    [[ $out == *"$part"* ]] || fail "$kind: '$part' not in: $out"
  done
  [[ $out != *"ctest.log"* ]] || fail "$kind: a file in build/ named: $out"
done

[ "$status" -eq 0 ] && echo "unchanged.sh: every case as expected"
exit "$status"
