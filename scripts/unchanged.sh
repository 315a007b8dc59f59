# The home and the checkout before and after the test command, sourced by
# scripts/test.sh: the tests keep everything they write in build folders
# (build*/) and temporary folders, so that the user's home and the checkout's
# files are as they were.
#   unchanged_snapshot ROOT DIR   what they hold now, into DIR
#   unchanged_compare ROOT DIR    what changed since, non-zero status if any

# The checkout's files beside its build folders: git's view of them with
# what it ignores, or without git every file with its size and time.
unchanged_checkout() {
  local root=$1
  if git -c safe.directory="$root" -C "$root" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git -c safe.directory="$root" -C "$root" status --porcelain --ignored --untracked-files=all |
      grep -v -E '^!! "?build[^/]*/' || true
  else
    find "$root" -mindepth 1 \( -path "$root/build*" -prune \) -o -printf '%P %s %T@\n' | sort
  fi
}

# Every name in the home, a file's with its size and time, the checkout
# left out should it lie inside. No home, or / as the home, is not listed.
unchanged_home() {
  local root=$1
  { [ -n "${HOME:-}" ] && [ "$HOME" != / ] && [ -d "$HOME" ]; } || return 0
  find "$HOME" -xdev \( -path "$root" -prune \) -o \( -type d -printf '%P/\n' \) -o -printf '%P %s %T@\n' |
    sort
}

unchanged_snapshot() {
  unchanged_checkout "$1" > "$2/checkout"
  unchanged_home "$1" > "$2/home"
}

unchanged_compare() {
  local root=$1 before=$2 status=0 what
  for what in checkout home; do
    "unchanged_$what" "$root" > "$before/$what.after"
    if ! diff "$before/$what" "$before/$what.after" > "$before/$what.diff"; then
      status=1
      if [ "$what" = home ]; then echo "unchanged: the home $HOME changed:"; else echo "unchanged: the checkout $root changed:"; fi
      grep '^[<>]' "$before/$what.diff" | sed 's/^</  before:/; s/^>/  after: /' | head -n 20 | cut -c1-120
    fi
  done
  [ "$status" -ne 0 ] || echo "unchanged: the home ${HOME:-(none)} and the checkout $root"
  [ -z "${SORBELT_RESULTS:-}" ] || echo "unchanged $((1 - status)) $status 0" >> "$SORBELT_RESULTS"
  return "$status"
}
