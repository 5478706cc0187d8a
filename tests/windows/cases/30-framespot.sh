# shellcheck shell=bash
# Sourced by run-wine-tests.sh (see there for the names it provides).
# framespot.exe as the host runs it: a separate process against a test window.

echo "# framespot.exe"
framespot=$dist/framespot.exe
run_exe "$tmp/fs-usage" "$framespot"
check "framespot without a title prints its usage" expect_run "$tmp/fs-usage" 0 $'Usage: wintool <window_name>\n'
run_exe "$tmp/fs-missing" "$framespot" "no such window"
check "framespot reports a title that no window has" expect_run "$tmp/fs-missing" 0 $'Window not found\n'

open_window "framespot probe" 0 0 1920 1080 "$capture_png"
run_exe "$tmp/fs-origin" "$framespot" "framespot probe"
check "framespot prints the rectangle of a window at the origin" expect_run "$tmp/fs-origin" 0 $'[0,0,1920,1080]\n'
close_window

open_window "framespot probe" -40 -30 300 200 "$capture_png"
run_exe "$tmp/fs-negative" "$framespot" "framespot probe"
check "framespot prints negative coordinates with their sign" expect_run "$tmp/fs-negative" 0 $'[-40,-30,300,200]\n'
run_exe "$tmp/fs-extra" "$framespot" "framespot probe" "other window" --flag
check "framespot ignores the arguments after the title" expect_run "$tmp/fs-extra" 0 $'[-40,-30,300,200]\n'
close_window

open_window "Fenêtre ✓" 10 20 640 480 "$capture_png"
run_exe "$tmp/fs-unicode" "$framespot" "Fenêtre ✓"
check "framespot finds a window by a title beyond ASCII" expect_run "$tmp/fs-unicode" 0 $'[10,20,640,480]\n'
RUN_STDOUT=/dev/full run_exe "$tmp/fs-full" "$framespot" "Fenêtre ✓"
check "framespot fails when standard output cannot be written" expect_run "$tmp/fs-full" 101 '' '^framespot: '
close_window
