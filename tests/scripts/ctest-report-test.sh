#!/usr/bin/env bash
# scripts/ctest-report.sh on a small CTest project of its own: one test that
# passes, one that fails, one GoogleTest-like skip with its reason, one whose
# fixture fails and one that needs that fixture. The report counts 1 passed,
# 3 failed (the fixture and the test it kept from running among them) and 1
# skipped, names the skip's reason and the failure's output, keeps every line
# within 120 characters, adds its counts to SORBELT_RESULTS and exits
# non-zero; on a project whose tests all pass it exits 0. Its progress line
# says no test is done before the first ends, and a project without tests
# fails.
# Usage: ctest-report-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# The counts of this project stay out of the report of the run around it.
unset SORBELT_RESULTS
mkdir "$work/project"
cat > "$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(report NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "exit 0")
add_test(NAME fails COMMAND sh -c "echo 'the value was 41, not 42'; exit 1")
add_test(NAME skips COMMAND sh -c "printf 'x.cpp:7: Skipped\\nroot may write any file\\n[  SKIPPED ] skips\\n'")
set_tests_properties(skips PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME set_up COMMAND sh -c "exit 3")
set_tests_properties(set_up PROPERTIES FIXTURES_SETUP prepared)
add_test(NAME needs_set_up COMMAND sh -c "exit 0")
set_tests_properties(needs_set_up PROPERTIES FIXTURES_REQUIRED prepared)
CMAKE
cmake -S "$work/project" -B "$work/build" > /dev/null

set +e
SORBELT_RESULTS="$work/results" "$source_dir/scripts/ctest-report.sh" mixed "$work/build" > "$work/out" 2>&1
rc=$?
set -e
out=$(cat "$work/out")
[ "$rc" -ne 0 ] || fail "a failed test, exit status 0"
[[ $out == *"mixed: 1 passed, 3 failed, 1 skipped"* ]] || fail "not the counts in: $out"
[ "$(cat "$work/results")" = "mixed 1 3 1" ] || fail "results: $(cat "$work/results")"
for part in "skipped skips" "root may write any file" "FAILED fails" "the value was 41, not 42" \
  "FAILED set_up" "FAILED needs_set_up"; do
  [[ $out == *"$part"* ]] || fail "'$part' not in: $out"
done
long=$(awk 'length > 120' "$work/out")
[ -z "$long" ] || fail "lines over 120 characters: $long"

# Only the passing test: exit status 0.
set +e
"$source_dir/scripts/ctest-report.sh" passing "$work/build" -R '^passes$' > "$work/out" 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "all passed, exit status $rc: $(cat "$work/out")"
grep -q "passing: 1 passed, 0 failed, 0 skipped" "$work/out" || fail "not the counts in: $(cat "$work/out")"

# Before any test has ended, the progress line says so instead of a count
# ctest has not yet given; the test ends once that line is out.
mkdir "$work/slow"
cat > "$work/slow/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(slow NONE)
enable_testing()
add_test(NAME waits COMMAND sh -c "for i in \$(seq 300); do grep -q 'slow: ' '$work/out' && exit 0; sleep 0.1; done; exit 1")
CMAKE
cmake -S "$work/slow" -B "$work/slow-build" > /dev/null
set +e
SORBELT_PROGRESS_SECONDS=1 "$source_dir/scripts/ctest-report.sh" slow "$work/slow-build" > "$work/out" 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "the waiting test, exit status $rc: $(cat "$work/out")"
grep -qE '^slow: no test done yet, [0-9]+ s$' "$work/out" || fail "no progress line before the first test: $(cat "$work/out")"
grep -q 'of  tests' "$work/out" && fail "a count ctest never gave: $(cat "$work/out")"

# A build folder with no tests is a failure, not a pass of nothing.
mkdir "$work/none"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(none NONE)\nenable_testing()\n' > "$work/none/CMakeLists.txt"
cmake -S "$work/none" -B "$work/none-build" > /dev/null
set +e
"$source_dir/scripts/ctest-report.sh" none "$work/none-build" > "$work/out" 2>&1
rc=$?
set -e
[ "$rc" -ne 0 ] || fail "no tests, exit status 0: $(cat "$work/out")"
grep -q "none: 0 passed, 1 failed, 0 skipped" "$work/out" || fail "no tests not counted as a failure: $(cat "$work/out")"

[ "$status" -eq 0 ] && echo "ctest-report.sh: every case as expected"
exit "$status"
