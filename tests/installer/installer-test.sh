#!/usr/bin/env bash
# Installs the Windows installer's program under Wine, for the current user
# without sorbelt-cli on PATH, for the current user with it and for all users
# with it, checks what it put where, uninstalls it and checks that exactly
# that is gone again. With sorbelt-cli on PATH the PATH there is longer than
# NSIS's strings (2,000 characters, REG_EXPAND_SZ) and the program is
# installed twice: its folder stands on it once, and after the uninstall the
# PATH is the one before, byte for byte, of the same type. For all users a
# .kon class of another program is there before and must be there again
# afterwards.
#   installer-test.sh SETUP.exe OBJDUMP EMULATOR...   (wine-run.sh ARCH PREFIX)
set -euo pipefail
setup=$1
objdump=$2
shift 2
run=("$@")
export WINEPREFIX=$3 WINEDEBUG=-all
# Wine's reg looks at the 32-bit view unless told otherwise; a 64-bit
# installer writes the 64-bit one.
view=()
[ "$2" = win64 ] && view=(/reg:64)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The default value, or a named one, of a registry key; empty when absent.
reg_value() {
  local key=$1 name=${2:-}
  local args=(/ve)
  [ -n "$name" ] && args=(/v "$name")
  "${run[@]}" reg query "$key" "${args[@]}" "${view[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -1 || true
}
# The type of a named value (REG_SZ, REG_EXPAND_SZ); empty when absent.
reg_type() {
  "${run[@]}" reg query "$1" /v "$2" "${view[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *[^ ]* *\(REG_[A-Z_]*\).*/\1/p' | head -1 || true
}
reg_exists() { "${run[@]}" reg query "$1" "${view[@]}" > /dev/null 2>&1; }
shortcuts() { find "$WINEPREFIX/drive_c" -name Sorbelt.lnk 2>/dev/null | sort; }

# The installer's own manifest: it runs as its caller (a per-user install
# asks for no elevation; all users elevates when chosen) and is DPI-aware.
level=$(grep -a -o 'requestedExecutionLevel level="[A-Za-z]*"' "$setup" | head -1 || true)
[ "$level" = 'requestedExecutionLevel level="asInvoker"' ] ||
  fail "the installer's manifest does not run it as its caller: $level"
grep -a -q '<dpiAware [^>]*>true</dpiAware>' "$setup" || fail "the installer's manifest is not DPI-aware"

# Wine's prefix is made on its first run.
"${run[@]}" cmd /c exit > /dev/null 2>&1 || true

# A PATH of 2,000 characters: Windows' own folders as the system writes
# them, then tools; `end` is what it ends with (the machine's with a ';').
long_path() {
  local end=$1 path='%SystemRoot%\system32;%SystemRoot%;%SystemRoot%\System32\Wbem' i=1
  while [ ${#path} -lt 1960 ]; do
    path+=$(printf ';C:\Werkzeuge\Tool %03d\bin' $i)
    i=$((i + 1))
  done
  path+=';C:\'
  while [ $((${#path} + ${#end})) -lt 2000 ]; do path+=x; done
  printf '%s%s' "$path" "$end"
}

for run_case in CurrentUser CurrentUser:/PATH AllUsers:/PATH; do
  mode=${run_case%%:*}
  path_option=
  [ "$run_case" = "$mode" ] || path_option=${run_case#*:}
  if [ $mode = CurrentUser ]; then root='HKCU'; else root='HKLM'; fi
  classes="$root\\Software\\Classes"
  uninstall_key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sorbelt"
  echo "== $mode $path_option"
  previous=
  if [ $mode = AllUsers ]; then
    previous=Other.Konstruktion
    "${run[@]}" reg add "$classes\\.kon" /ve /d $previous /f "${view[@]}" > /dev/null
    environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
    end=';'
  else
    environment='HKCU\Environment'
    end=''
  fi
  if [ -n "$path_option" ]; then
    "${run[@]}" reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$(long_path "$end")" /f "${view[@]}" > /dev/null
    [ "$(reg_value "$environment" Path | wc -c)" = 2001 ] || fail "$mode: the long PATH was not set"
  fi
  path_before=$(reg_value "$environment" Path)
  type_before=$(reg_type "$environment" Path)
  [ -z "$(shortcuts)" ] || fail "a Start-menu entry before installing: $(shortcuts)"

  "${run[@]}" "$setup" /S /$mode $path_option
  # Installed again over itself, as an update is.
  [ -z "$path_option" ] || "${run[@]}" "$setup" /S /$mode $path_option

  location=$(reg_value "$uninstall_key" InstallLocation)
  [ -n "$location" ] || { fail "$mode: no uninstall entry"; continue; }
  dir=$(winepath -u "$location" 2>/dev/null)
  for f in sorbelt.exe sorbelt-cli.exe README.txt LICENSE.txt Uninstall.exe; do
    [ -f "$dir/$f" ] || fail "$mode: $f not installed in $location"
  done
  # What Notepad opens: Windows line ends, the README of using it on Windows.
  for f in README.txt LICENSE.txt; do
    [ -f "$dir/$f" ] && ! grep -q -v $'\r$' "$dir/$f" || fail "$mode: $f has lines without CR LF"
  done
  grep -q 'sorbelt-cli.exe' "$dir/README.txt" 2>/dev/null || fail "$mode: README.txt says nothing of sorbelt-cli.exe"
  [ ! -e "$dir/README.md" ] || fail "$mode: README.md installed"
  [ "$(reg_value "$uninstall_key" Publisher)" = "The Sorbelt authors" ] ||
    fail "$mode: Publisher is \"$(reg_value "$uninstall_key" Publisher)\""
  for f in sorbelt.exe sorbelt-cli.exe; do
    ! "$objdump" -h "$dir/$f" | grep -q '\.debug_' || fail "$mode: $f is not stripped"
  done
  # In KiB, what the folder holds.
  size=$(reg_value "$uninstall_key" EstimatedSize)
  held=$(find "$dir" -type f -printf '%s\n' | awk '{ n += $1 } END { print int(n / 1024) }')
  [ -n "$size" ] && [ $((size)) -ge $((held - 4)) ] && [ $((size)) -le $((held + 4)) ] ||
    fail "$mode: EstimatedSize $size KiB for $held KiB"
  path_now=$(reg_value "$environment" Path)
  if [ -n "$path_option" ]; then
    # Behind the entries there, with a ';' between; after a final ';' it
    # takes one of its own, so that taking it out leaves the PATH as it was.
    case "$path_before" in
      '') expected=$location ;;
      *';') expected="$path_before$location;" ;;
      *) expected="$path_before;$location" ;;
    esac
    [ "$path_now" = "$expected" ] || fail "$mode: PATH is not the one before with $location once behind it: $path_now"
    [ "$(reg_type "$environment" Path)" = "$type_before" ] || fail "$mode: PATH is $(reg_type "$environment" Path)"
  else
    [ "$path_now" = "$path_before" ] || fail "$mode: PATH changed without /PATH: $path_now"
  fi
  case "$mode:$location" in
    CurrentUser:*AppData*|AllUsers:*Program\ Files*) ;;
    *) fail "$mode: installed in $location" ;;
  esac
  links=$(shortcuts)
  [ "$(printf '%s\n' "$links" | grep -c .)" = 1 ] || fail "$mode: Start-menu entries: $links"
  case "$mode:$links" in
    CurrentUser:*/users/*/Start\ Menu/Programs/Sorbelt.lnk) ;;
    AllUsers:*/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Sorbelt.lnk) ;;
    *) fail "$mode: Start-menu entry at $links" ;;
  esac
  [ "$(reg_value "$classes\\.kon")" = Sorbelt.Konstruktion ] || fail "$mode: .kon is not associated"
  command=$(reg_value "$classes\\Sorbelt.Konstruktion\\shell\\open\\command")
  [ "$command" = "\"$location\\sorbelt.exe\" \"%1\"" ] || fail "$mode: open command $command"
  # Files other programs use stay out of the other mode's place.
  other=HKLM; [ $mode = AllUsers ] && other=HKCU
  ! reg_exists "$other\\Software\\Classes\\Sorbelt.Konstruktion" || fail "$mode: class written to $other as well"

  uninstaller=$(reg_value "$uninstall_key" QuietUninstallString)
  [ -n "$uninstaller" ] || fail "$mode: no quiet uninstall command"
  "${run[@]}" "$dir/Uninstall.exe" /S /$mode
  # The uninstaller runs on from a copy of itself, which it starts and
  # leaves; the folder goes last.
  for _ in $(seq 600); do [ -e "$dir" ] || break; sleep 0.1; done
  sleep 1

  [ ! -e "$dir" ] || fail "$mode: $location is still there: $(ls -A "$dir")"
  [ -z "$(shortcuts)" ] || fail "$mode: Start-menu entry left: $(shortcuts)"
  ! reg_exists "$classes\\Sorbelt.Konstruktion" || fail "$mode: class Sorbelt.Konstruktion left"
  ! reg_exists "$uninstall_key" || fail "$mode: uninstall entry left"
  [ "$(reg_value "$environment" Path)" = "$path_before" ] || fail "$mode: PATH not as before: $(reg_value "$environment" Path)"
  [ "$(reg_type "$environment" Path)" = "$type_before" ] || fail "$mode: PATH is $(reg_type "$environment" Path)"
  if [ -n "$previous" ]; then
    [ "$(reg_value "$classes\\.kon")" = "$previous" ] || fail "$mode: .kon not given back to $previous"
    "${run[@]}" reg delete "$classes\\.kon" /f "${view[@]}" > /dev/null
  else
    ! reg_exists "$classes\\.kon" || fail "$mode: .kon left"
  fi
done

[ $failures -eq 0 ] && echo "installer: installed and uninstalled cleanly for the current user and for all users, a long PATH kept"
exit $((failures > 0))
