# shellcheck shell=bash
# Sourced by run-wine-tests.sh (see there for the names it provides).
# wine_tests.exe: the window system in one process (capture, measurement, the
# whole scan, framespot's faults, the error texts), each GoogleTest result
# counted.

echo "# the window system in one process (wine_tests.exe)"
FRAMESPOT_EXE=$(winpath "$dist/framespot.exe") WINE_TESTS_EXAMPLES=$(winpath "$examples") \
  run_exe "$tmp/gtest" "$wine_tests" --gtest_filter='-*InFrench*'
count_gtest_results "$tmp/gtest" "wine_tests.exe ran to its end"
# Windows' own texts beyond ASCII: Wine takes the user interface's language
# from the Unix locale's name (no such locale need be installed).
LC_ALL=fr_FR.UTF-8 run_exe "$tmp/gtest-fr" "$wine_tests" --gtest_filter='*InFrench*'
count_gtest_results "$tmp/gtest-fr" "wine_tests.exe ran its tests in a French user interface"
