#!/usr/bin/env bash
# Runs the CTest suite of a build folder as one part of the test report: a
# line about every 10 s saying how far it is, then the counts, each skipped
# test with its reason and each failed test with the end of its output (the
# line's interval SORBELT_PROGRESS_SECONDS, default 10). All
# of ctest's own output is in BUILD_DIR/ctest.log, its results in
# BUILD_DIR/ctest-junit.xml. With SORBELT_RESULTS set, the counts are added
# to that file as one line "NAME PASSED FAILED SKIPPED" (scripts/test.sh sums
# them). Exits non-zero when a test failed or ctest itself did.
# Usage: scripts/ctest-report.sh NAME BUILD_DIR [ctest arguments...]
set -euo pipefail
name=$1
build=$(cd "$2" && pwd)
shift 2
log="$build/ctest.log"
junit="$build/ctest-junit.xml"
rm -f "$junit"

ctest --test-dir "$build" --output-on-failure --no-tests=error -j"${SORBELT_JOBS:-$(nproc)}" --output-junit "$junit" "$@" \
  > "$log" 2>&1 < /dev/null &
pid=$!
# ctest's progress lines: "  12/235 Test  #12: Name ....   Passed    0.01 sec".
finished() { grep -cE '^ *[0-9]+/[0-9]+ Test +#' "$log" || true; }
total() { sed -nE 's|^ *[0-9]+/([0-9]+) Test +#.*|\1|p' "$log" | tail -n 1; }
failed_so_far() { grep -E '^ *[0-9]+/[0-9]+ Test +#' "$log" | grep -F '***' | grep -vcF '***Skipped' || true; }
# Until the first test ends, ctest has said nothing of how many there are.
progress() {
  local done
  done=$(finished)
  if [ "$done" -eq 0 ]; then
    echo "$name: no test done yet, $((SECONDS - start)) s"
  else
    echo "$name: $done of $(total) tests done, $(failed_so_far) failed, $((SECONDS - start)) s"
  fi
}
every=${SORBELT_PROGRESS_SECONDS:-10}
start=$SECONDS
next=$every
while kill -0 "$pid" 2> /dev/null; do
  sleep 1
  if [ $((SECONDS - start)) -ge "$next" ]; then
    progress
    next=$((next + every))
  fi
done
if wait "$pid"; then ctest_status=0; else ctest_status=$?; fi

counts="$build/ctest-counts"
if [ -f "$junit" ]; then
  # One line per test case from ctest's JUnit file; a skipped GoogleTest
  # prints its reason between "file:line: Skipped" and "[  SKIPPED ]".
  awk -v counts="$counts" '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
      gsub(/&amp;/, "\\&", s)
      return s
    }
    function attribute(line, key,    m) {
      if (match(line, key "=\"[^\"]*\"")) return unescape(substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3))
      return ""
    }
    function fold(text, indent,    out) {
      while (length(indent text) > 120) {
        out = out indent substr(text, 1, 120 - length(indent)) "\n"
        text = substr(text, 121 - length(indent))
      }
      return out indent text
    }
    function finish(    i, from, reason) {
      if (state == "skipped") {
        skipped++
        reason = ""
        for (i = 1; i <= n; i++) {
          if (out[i] ~ /: Skipped$/) { in_reason = 1; continue }
          if (out[i] ~ /^\[  SKIPPED \]/) in_reason = 0
          if (in_reason && out[i] != "") reason = reason (reason == "" ? "" : " ") out[i]
        }
        if (reason == "") for (i = n; i >= 1; i--) if (out[i] != "") { reason = out[i]; break }
        print fold(test, "  skipped ")
        print fold(reason == "" ? "(no reason given)" : reason, "      ")
      } else if (state == "failed") {
        failed++
        print fold(test " (" message ")", "  FAILED ")
        from = n > 40 ? n - 39 : 1
        for (i = from; i <= n; i++) print fold(out[i], "      ")
      } else if (state == "passed") {
        passed++
      }
      state = ""
    }
    /<testcase / {
      test = attribute($0, "name"); status = attribute($0, "status"); message = ""; n = 0; in_out = 0
      state = status == "run" ? "passed" : status == "disabled" ? "" : "failed"
      if (status == "fail") message = "failed"
      if (status == "notrun") message = "not run"
      next
    }
    /<skipped message=/ {
      message = attribute($0, "message")
      # Skipped by the test itself; a test not run for another reason (a
      # fixture that failed, a program not found) counts as failed.
      if (message == "SKIP_REGULAR_EXPRESSION_MATCHED" || message ~ /^SKIP_RETURN_CODE/) state = "skipped"
      next
    }
    /<failure message=/ { if (attribute($0, "message") != "") message = attribute($0, "message"); next }
    /<system-out>/ { in_out = 1; sub(/.*<system-out>/, "") }
    in_out {
      line = $0
      if (line ~ /<\/system-out>/) { sub(/<\/system-out>.*/, "", line); in_out = 0; if (line == "") next }
      out[++n] = unescape(line)
      next
    }
    /<\/testcase>/ { finish() }
    END { printf "%d %d %d\n", passed, failed, skipped > counts }
  ' "$junit" > "$build/ctest-report"
  read -r passed failed skipped < "$counts"
else
  passed=0 failed=0 skipped=0
fi
# ctest failing with no failed test (no tests found, a crash of its own)
# is a failure too.
if [ "$ctest_status" -ne 0 ] && [ "$failed" -eq 0 ]; then
  failed=1
  echo "  FAILED ctest itself (exit status $ctest_status); its last lines:"
  tail -n 20 "$log" | cut -c1-114 | sed 's/^/      /'
fi
echo "$name: $passed passed, $failed failed, $skipped skipped in $((SECONDS - start)) s"
echo "  ctest's output: $log"
[ ! -f "$build/ctest-report" ] || cat "$build/ctest-report"
[ -z "${SORBELT_RESULTS:-}" ] || echo "$name $passed $failed $skipped" >> "$SORBELT_RESULTS"
[ "$failed" -eq 0 ]
