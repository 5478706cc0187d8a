# shellcheck shell=bash
# Sourced by run-wine-tests.sh (see there for the names it provides).
# wine_tests.exe: the window system in one process (capture, measurement, the
# whole scan, framespot's faults), each GoogleTest result counted.

echo "# the window system in one process (wine_tests.exe)"
FRAMESPOT_EXE=$(winpath "$dist/framespot.exe") WINE_TESTS_EXAMPLES=$(winpath "$examples") \
  run_exe "$tmp/gtest" "$wine_tests"
tr -d '\r' <"$tmp/gtest.out" >"$tmp/gtest.txt"  # written in text mode
sed -nE 's/^\[ +(OK|FAILED) +\] ([^ ]+) \(.*/\1 \2/p' "$tmp/gtest.txt" | while read -r result name; do
  [[ $result == OK ]] && echo "ok - $name" || echo "not ok - $name"
done
gtest_passed=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$tmp/gtest.txt")
gtest_failed=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:.*/\1/p' "$tmp/gtest.txt")
if [[ -z $gtest_passed ]]; then
  fail "wine_tests.exe ran to its end" "exit status $(cat "$tmp/gtest.status")" "$(tail -n 20 "$tmp/gtest.txt" "$tmp/gtest.err")"
else
  passed=$((passed + gtest_passed)) failed=$((failed + ${gtest_failed:-0}))
  ((${gtest_failed:-0} == 0)) || grep -B 3 -A 12 'Failure$' "$tmp/gtest.txt" | head -n 100 || true
fi
