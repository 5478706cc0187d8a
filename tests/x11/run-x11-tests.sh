#!/usr/bin/env bash
# Runs the Linux pickscope and framespot against real windows on a virtual X
# display, as separate processes exactly as the host runs them:
#
#   tests/x11/run-x11-tests.sh [BUILD_DIR]
#
# BUILD_DIR is a native build with the tests (default build/native); the
# programs are built there first when missing. Starts its own Xvfb, and for
# the covered-window cases its own compositing manager (xcompmgr) and window
# manager (openbox); ends each by its process id and removes its temporary
# folder on exit. Ends with the line "N passed, N failed"; the exit status is 0
# only when nothing failed.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/native}")

for tool in Xvfb xcompmgr openbox xwininfo xprop; do
  command -v "$tool" >/dev/null || "$root/scripts/install-deps.sh"
done
[[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRAFT_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target x11_test_programs -j2 >/dev/null
pickscope_built=$build/pickscope/pickscope
framespot=$build/framespot/framespot
pickscope_scan=$build/tools/pickscope-scan
testwindow=$build/tests/x11/x11-testwindow
window_tests=$build/tests/x11/x11_window_tests
examples=$root/examples/scanner

# --- bookkeeping ------------------------------------------------------------
# shellcheck source=../lib/results.sh
source "$root/tests/lib/results.sh"

# --- processes of our own, ended by their ids ---------------------------------
tmp=$(mktemp -d /tmp/x11-tests.XXXXXX)
xvfb_pid='' helper_pids=() window_pids=()
end_pid() { kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() {
  set +e
  for pid in "${window_pids[@]}" "${helper_pids[@]}"; do end_pid "$pid"; done
  [[ -n $xvfb_pid ]] && end_pid "$xvfb_pid"
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM


# -noreset: the server would otherwise start over whenever its last client
# leaves, refusing connections meanwhile.
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
wait_for 30 test -s "$tmp/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$tmp/display")
export LC_ALL=C.UTF-8

# run OUT_PREFIX PROGRAM ARGS...: standard output, error and exit status into
# OUT_PREFIX.out, .err and .status (RUN_STDOUT names another target for the
# output, or is "closed" to start the program without one). A run that hangs
# is ended after two minutes (status 124).
run() {
  local out=$1 status=0
  shift
  : >"$out.out"
  if [[ ${RUN_STDOUT:-} == closed ]]; then
    timeout 120 "$@" >&- 2>"$out.err" </dev/null || status=$?
  else
    timeout 120 "$@" >"${RUN_STDOUT:-$out.out}" 2>"$out.err" </dev/null || status=$?
  fi
  echo "$status" >"$out.status"
}

# expect_run OUT_PREFIX STATUS STDOUT [STDERR_PATTERN]: the run ended with
# STATUS and printed exactly STDOUT; standard error is empty, or matches the
# extended regular expression STDERR_PATTERN when one is given.
expect_run() {
  local out=$1 status=$2 stdout=$3 stderr_pattern=${4:-} ok=0
  [[ $(cat "$out.status") == "$status" ]] || { echo "exit status $(cat "$out.status"), expected $status"; ok=1; }
  cmp -s "$out.out" <(printf '%s' "$stdout") ||
    { echo "standard output: $(head -c 500 "$out.out")"; echo "expected: $stdout"; ok=1; }
  if [[ -z $stderr_pattern ]]; then
    [[ ! -s $out.err ]] || { echo "standard error: $(head -c 500 "$out.err")"; ok=1; }
  else
    grep -Eq "$stderr_pattern" "$out.err" || { echo "standard error: $(head -c 500 "$out.err")"; ok=1; }
  fi
  return $ok
}

# open_window [--legacy-name] TITLE X Y WIDTH HEIGHT PNG|- [--switch FILE
# PNG...]: shows a test window and waits until it is painted (testwindow_main.cpp
# describes --switch); close_window ends the last one opened.
window_count=0
open_window() {
  window_count=$((window_count + 1))
  local ready=$tmp/window-$window_count.ready fixed=6
  [[ $1 == --legacy-name ]] && fixed=7
  "$testwindow" "${@:1:fixed}" "$ready" "${@:fixed+1}" >"$tmp/window-$window_count.log" 2>&1 &
  window_pid=$!
  window_pids+=("$window_pid")
  wait_for 60 test -e "$ready" || { echo "the test window did not open: $(cat "$tmp/window-$window_count.log")" >&2; exit 1; }
}
close_window() { end_pid "$window_pid"; }

# --- in-process tests: what the capture reads, windows closing mid-scan ------
echo "# the X11 window system in one process (x11_window_tests)"
run "$tmp/gtest" "$window_tests"
sed -nE 's/^\[ +(OK|FAILED) +\] ([^ ,]+).* \([0-9]+ ms\)$/\1 \2/p' "$tmp/gtest.out" | while read -r result name; do
  [[ $result == OK ]] && echo "ok - $name" || echo "not ok - $name"
done
gtest_passed=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$tmp/gtest.out")
gtest_failed=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:.*/\1/p' "$tmp/gtest.out")
if [[ -z $gtest_passed && -z $gtest_failed ]]; then
  fail "x11_window_tests ran to its end" "exit status $(cat "$tmp/gtest.status")" "$(tail -n 20 "$tmp/gtest.out" "$tmp/gtest.err")"
else
  passed=$((passed + ${gtest_passed:-0})) failed=$((failed + ${gtest_failed:-0}))
  ((${gtest_failed:-0} == 0)) || grep -B 3 -A 12 'Failure$' "$tmp/gtest.out" | head -n 100 || true
fi

# --- framespot as the host runs it ---------------------------------------------
echo "# framespot"
run "$tmp/fs-usage" "$framespot"
check "framespot without a title prints its usage" expect_run "$tmp/fs-usage" 0 $'Usage: wintool <window_name>\n'
run "$tmp/fs-missing" "$framespot" "no such window"
check "framespot reports a title that no window has" expect_run "$tmp/fs-missing" 0 $'Window not found\n'
run "$tmp/fs-invalid" "$framespot" $'caf\xe9'
check "framespot fails on an argument that is not UTF-8" \
  expect_run "$tmp/fs-invalid" 101 '' '^framespot: argument 1 is not valid Unicode$'
DISPLAY=:nodisplay run "$tmp/fs-no-display" "$framespot" "framespot probe"
check "framespot fails without a display" expect_run "$tmp/fs-no-display" 101 '' '^framespot: cannot open the X display ":nodisplay"'

open_window "framespot probe" 0 0 1920 1080 -
run "$tmp/fs-origin" "$framespot" "framespot probe"
check "framespot prints the rectangle of a window at the origin" expect_run "$tmp/fs-origin" 0 $'[0,0,1920,1080]\n'
close_window

open_window "framespot probe" -40 -30 300 200 -
run "$tmp/fs-negative" "$framespot" "framespot probe"
check "framespot prints negative coordinates with their sign" expect_run "$tmp/fs-negative" 0 $'[-40,-30,300,200]\n'
run "$tmp/fs-extra" "$framespot" "framespot probe" "other window" --flag
check "framespot ignores the arguments after the title" expect_run "$tmp/fs-extra" 0 $'[-40,-30,300,200]\n'
run "$tmp/fs-prefix" "$framespot" "framespot"
check "framespot matches whole titles only" expect_run "$tmp/fs-prefix" 0 $'Window not found\n'
close_window

open_window "Fenêtre ✓" 10 20 640 480 -
run "$tmp/fs-unicode" "$framespot" "Fenêtre ✓"
check "framespot finds a window by a UTF-8 title beyond ASCII" expect_run "$tmp/fs-unicode" 0 $'[10,20,640,480]\n'
RUN_STDOUT=/dev/full run "$tmp/fs-full" "$framespot" "Fenêtre ✓"
check "framespot fails when standard output cannot be written" \
  expect_run "$tmp/fs-full" 101 '' '^framespot: failed to write to standard output: '
close_window

# A connection that breaks while the window is looked up is a failure, not a
# window that does not exist.
open_window "framespot probe" 0 0 320 240 -
node "$root/tests/x11/cut-connection.js" "${DISPLAY#:}" 64 "$tmp/cut.display" &
helper_pids+=($!)
wait_for 30 test -s "$tmp/cut.display" || { echo "the cutting relay did not start" >&2; exit 1; }
DISPLAY=$(<"$tmp/cut.display") run "$tmp/fs-cut" "$framespot" "framespot probe"
check "framespot fails when the display connection breaks during the lookup" \
  expect_run "$tmp/fs-cut" 101 '' '^framespot: lost the connection to the X display'
close_window

open_window --legacy-name "Fenêtre" 5 6 320 240 -
run "$tmp/fs-legacy" "$framespot" "Fenêtre"
check "framespot finds a window by its legacy Latin-1 WM_NAME" expect_run "$tmp/fs-legacy" 0 $'[5,6,320,240]\n'
close_window

# --- pickscope as the host runs it ---------------------------------------------
echo "# pickscope"
mkdir -p "$tmp/bin"
cp "$pickscope_built" "$examples/hashes.json" "$tmp/bin/"
pickscope=$tmp/bin/pickscope
# scan NAME: runs pickscope in a fresh working directory $tmp/scan/NAME.
scan() {
  mkdir -p "$tmp/scan/$1"
  (cd "$tmp/scan/$1" && run "$tmp/scan/$1" "$pickscope")
}
no_png_written() { ! compgen -G "$tmp/scan/$1/*.png" >/dev/null || { echo "PNG files: $(ls "$tmp/scan/$1")"; return 1; }; }
pictures=(leftie righty k1pf1 k1pf2 k1pf3 k1pf4 k1pf5 k1xf1 k1xf2 k1xf3 k1xf4 k1xf5)
# reference SIZE: what pickscope-scan makes of the stored capture, in $tmp/ref/SIZE.
reference() {
  mkdir -p "$tmp/ref/$1"
  (cd "$tmp/ref/$1" && run "$tmp/ref/$1" "$pickscope_scan" "$examples/captures/$1.png" "$1" --library "$examples/hashes.json")
}
# same_pictures NAME SIZE FILE...: the scan wrote these files exactly as
# pickscope-scan did from the stored capture: the same pixels, alpha 255.
same_pictures() {
  local name=$1 size=$2 file ok=0
  shift 2
  for file in "$@"; do
    cmp -s "$tmp/scan/$name/$file.png" "$tmp/ref/$size/$file.png" || { echo "$file.png differs"; ok=1; }
  done
  return $ok
}

scan no-window
check "pickscope without a game window prints windowNotFound" expect_run "$tmp/scan/no-window" 0 $'windowNotFound\n'
check "pickscope without a game window writes no PNG file" no_png_written no-window
# Started without standard output: the display connection must not take its
# number, or the result would go to the X server.
RUN_STDOUT=closed scan closed-output
check "pickscope started without standard output fails with status 101" \
  expect_run "$tmp/scan/closed-output" 101 '' '^pickscope: Failed to write standard output'
DISPLAY=$(<"$tmp/cut.display") scan cut-connection
check "pickscope fails when the display connection breaks during the lookup" \
  expect_run "$tmp/scan/cut-connection" 101 '' '^pickscope: lost the connection to the X display'
DISPLAY=:nodisplay scan no-display
check "pickscope without a display fails with status 101 and no output" \
  expect_run "$tmp/scan/no-display" 101 '' '^pickscope: No X11 display: cannot open the X display ":nodisplay"'

open_window "Dota 2" 0 0 1600 1000 "$examples/captures/1920x1080.png"
scan unsupported
check "pickscope names an unsupported size height first" \
  expect_run "$tmp/scan/unsupported" 0 $'screen size 1000x1600 is unsupport\nresolutionUnsupported\n'
check "pickscope writes no PNG file for an unsupported size" no_png_written unsupported
close_window

open_window "Dota 2" 0 0 1536 960 "$examples/captures/1920x1080.png"
scan unsupported-1536
check "pickscope looks 1536x960 up as it is" \
  expect_run "$tmp/scan/unsupported-1536" 0 $'screen size 960x1536 is unsupport\nresolutionUnsupported\n'
close_window

# Each example capture in a window of its size, at an odd place: the scan
# prints the line the Windows build prints for it, and its twelve pictures
# hold the painted pixels.
for size in 1920x1080 1366x768 1834x786 2560x1440 3840x2160; do
  open_window "Dota 2" 17 9 "${size%x*}" "${size#*x}" "$examples/captures/$size.png"
  scan "example-$size"
  reference "$size"
  check "pickscope recognises the example capture in a $size window" \
    expect_run "$tmp/scan/example-$size" 0 "$(<"$examples/captures/$size.expected")"$'\n'
  check "pickscope's pictures of a $size window hold the painted pixels" same_pictures "example-$size" "$size" "${pictures[@]}"
  close_window
done

# A 1536-wide window is captured 1920 wide and cut as 1920x1080: the left team
# lies inside the window, the columns beyond it stay unread.
open_window "Dota 2" 0 0 1536 864 "$examples/captures/1536x864.png"
scan example-1536x864
reference 1536x864
# The left team's five names are those of the stored capture.
first_five() { node -e 'console.log(JSON.stringify(JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).slice(0, 5)))' "$1"; }
left_team_named() {
  [[ $(cat "$tmp/scan/example-1536x864.status") == 0 ]] &&
    [[ $(first_five "$tmp/scan/example-1536x864.out") == "$(first_five "$examples/captures/1536x864.expected")" ]] ||
    { echo "standard output: $(cat "$tmp/scan/example-1536x864.out")"; return 1; }
}
check "pickscope recognises the left team of a 1536x864 window" left_team_named
check "pickscope cuts a 1536x864 window as 1920x1080" same_pictures example-1536x864 1536x864 leftie k1pf1 k1pf2 k1pf3 k1pf4 k1pf5
close_window

open_window --legacy-name "Dota 2" 0 0 1366 768 "$examples/captures/1366x768.png"
scan legacy-name
check "pickscope finds a game window titled by its legacy WM_NAME" \
  expect_run "$tmp/scan/legacy-name" 0 "$(<"$examples/captures/1366x768.expected")"$'\n'
close_window

# Two windows with the title: the topmost is the one found.
open_window "Dota 2" 0 0 1920 1080 "$examples/captures/1920x1080.png"
first_pid=$window_pid
open_window "Dota 2" 100 100 1366 768 "$examples/captures/1366x768.png"
scan two-windows
check "pickscope scans the topmost of two windows with the title" \
  expect_run "$tmp/scan/two-windows" 0 "$(<"$examples/captures/1366x768.expected")"$'\n'
close_window
end_pid "$first_pid"

# Partly off the screen, where without a compositing manager nothing keeps the
# window's pixels: the scan needs every pixel of the ten portraits, not every
# row it asks for. Seven rows above the screen only rows above the portraits
# are lost; any more, or the left team beyond the screen's edge, and the scan
# fails rather than name heroes it could not see.
open_window "Dota 2" 0 -7 1920 1080 "$examples/captures/1920x1080.png"
scan above-by-7
check "pickscope scans a window 7 rows above the screen: its portraits are whole" \
  expect_run "$tmp/scan/above-by-7" 0 "$(<"$examples/captures/1920x1080.expected")"$'\n'
close_window
all_ten='1, 2, 3, 4, 5, 6, 7, 8, 9, 10'
for place in "0 -8 $all_ten" "0 -40 $all_ten" "0 -100 $all_ten" "0 -199 $all_ten" "0 -200 $all_ten" \
  "-1000 0 1, 2, 3, 4, 5"; do
  read -r x y slots <<<"$place"
  open_window "Dota 2" "$x" "$y" 1920 1080 "$examples/captures/1920x1080.png"
  scan "off-screen$x$y"
  check "pickscope fails for a window at ($x, $y) whose portraits are partly off the screen" \
    expect_run "$tmp/scan/off-screen$x$y" 101 '' \
    "^pickscope: Capturing the window failed: the window's pixels under portraits $slots of 10 could not be read \\(it lies partly off the screen with no compositing manager to keep its pixels, or it is shaded\\)\$"
  check "pickscope writes no PNG file for a window at ($x, $y)" no_png_written "off-screen$x$y"
  close_window
done

# --- the package's scanner helper with these programs ---------------------------
echo "# the scanner helper (draftcore/scanner.js) with this pickscope"
mkdir -p "$tmp/helper"
# helper NAME FUNCTION ARGUMENTS_JSON: the helper's result as JSON in $tmp/helper/NAME.out.
helper() { run "$tmp/helper/$1" node "$root/tests/lib/scanner-call.js" "$root/draftcore/scanner.js" "$2" "$3"; }
# The built program, with no hashes.json beside it; the library comes through the helper.
program=$(as_json "$pickscope_built")
library=$(as_json "$examples/hashes.json")
# scan_check NAME EXPECTED_FILE [VERDICTS_FILE] and watch_check NAME
# EXPECTED_FILE VERDICTS_FILE: $tmp/helper/NAME.out holds a detailed scan of an
# example capture, or what a watch of a window that changed its picture
# yielded (check-scan.js says what is checked).
scan_check() { json_check "$tmp/helper/$1" 'return require(args[0]).scanProblem(r, args[1], args[2]);' "$root/tests/x11/check-scan.js" "${@:2}"; }
watch_check() { json_check "$tmp/helper/$1" 'return require(args[0]).watchProblem(r, args[1], args[2]);' "$root/tests/x11/check-scan.js" "${@:2}"; }

for size in 1920x1080 1366x768 3840x2160; do
  open_window "Dota 2" 0 0 "${size%x*}" "${size#*x}" "$examples/captures/$size.png"
  helper "full-$size" scanDraft "[{\"executable\":$program,\"hashes\":$library,\"details\":true}]"
  check "scanDraft with details is sure of every hero of the $size example" \
    scan_check "full-$size" "$examples/captures/$size.expected"
  close_window
  open_window "Dota 2" 0 0 "${size%x*}" "${size#*x}" "$examples/drafting/$size.png"
  helper "drafting-$size" scanDraft "[{\"executable\":$program,\"hashes\":$library,\"details\":true}]"
  check "scanDraft with details finds the $size draft's empty boxes empty and greyed heroes unsure" \
    scan_check "drafting-$size" "$examples/captures/$size.expected" "$examples/drafting/$size.verdicts"
  scan "drafting-$size"
  check "pickscope without --details prints the line it always printed for the $size draft" \
    expect_run "$tmp/scan/drafting-$size" 0 "$(<"$examples/drafting/$size.expected")"$'\n'
  close_window
done

open_window "Dota 2" 0 0 1920 1080 "$examples/captures/1920x1080.png"
echo '[]' >"$tmp/helper/empty-library.json"
helper no-library scanDraft "[{\"executable\":$program}]"
check "scanDraft gives libraryMissing when pickscope finds no hashes.json" failure_check "$tmp/helper/no-library" libraryMissing
helper broken-library scanDraft "[{\"executable\":$program,\"hashes\":$(as_json "$root/tests/pickscope/data/broken_library.json")}]"
check "scanDraft gives libraryInvalid for a library with a bad entry" failure_check "$tmp/helper/broken-library" libraryInvalid
helper empty-library scanDraft "[{\"executable\":$program,\"hashes\":$(as_json "$tmp/helper/empty-library.json")}]"
check "scanDraft gives noHeroes for a library without entries" failure_check "$tmp/helper/empty-library" noHeroes
DISPLAY=:nodisplay helper no-display scanDraft "[{\"executable\":$program,\"hashes\":$library}]"
check "scanDraft gives noDisplay without a display" failure_check "$tmp/helper/no-display" noDisplay
close_window

# A window that shows the full bar, then the bar mid-draft, then the full bar
# again: the watch yields once for each, and nothing while a picture stays.
open_window "Dota 2" 0 0 1920 1080 "$examples/captures/1920x1080.png" \
  --switch "$tmp/helper/switch" "$examples/drafting/1920x1080.png" "$examples/captures/1920x1080.png"
run "$tmp/helper/watch" node "$root/tests/lib/watch-window.js" "$root/draftcore/scanner.js" "$tmp/helper/switch" 2 2000 \
  "{\"executable\":$program,\"hashes\":$library,\"details\":true,\"intervalMs\":100}"
check "watchDraft yields once per picture of a window that changes its picture" \
  watch_check watch "$examples/captures/1920x1080.expected" "$examples/drafting/1920x1080.verdicts"
close_window

# --- covered windows under a compositing manager --------------------------------
# start_helper NAME READY_COMMAND... : starts a helper in the background.
start_helper() {
  local name=$1
  shift
  case $name in
    xcompmgr) xcompmgr >"$tmp/xcompmgr.log" 2>&1 & ;;
    openbox) XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache HOME=$tmp openbox >"$tmp/openbox.log" 2>&1 & ;;
  esac
  helper_pids+=($!)
  wait_for 30 "$@" || { echo "$name did not start: $(cat "$tmp/$name.log")" >&2; exit 1; }
}
# xcompmgr announces itself with a window of its name, just before it
# redirects the windows; openbox sets the root's _NET_SUPPORTING_WM_CHECK.
start_helper xcompmgr sh -c 'xwininfo -name xcompmgr >/dev/null'
sleep 0.5
echo "# covered windows (xcompmgr)"
open_window "Dota 2" 0 0 1920 1080 "$examples/captures/1920x1080.png"
covered_pid=$window_pid
open_window "cover" 0 0 1920 1080 "$examples/captures/1366x768.png"
scan covered
check "pickscope captures a covered window from its composited pixmap" \
  expect_run "$tmp/scan/covered" 0 "$(<"$examples/captures/1920x1080.expected")"$'\n'
check "the covered window's pictures hold its own pixels" same_pictures covered 1920x1080 "${pictures[@]}"
close_window
end_pid "$covered_pid"
# The compositing manager keeps the pixels of a window off the screen too.
open_window "Dota 2" -1000 0 1920 1080 "$examples/captures/1920x1080.png"
scan composited-off-screen
check "pickscope captures a window partly off the screen from its composited pixmap" \
  expect_run "$tmp/scan/composited-off-screen" 0 "$(<"$examples/captures/1920x1080.expected")"$'\n'
close_window

echo "# covered windows in a window manager's frame (openbox and xcompmgr)"
start_helper openbox sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
# Titled by WM_NAME, which xwininfo looks up.
open_window --legacy-name "Dota 2" 50 60 1920 1080 "$examples/captures/1920x1080.png"
# Managed once the window manager announces its frame.
wait_for 30 sh -c 'xprop -name "Dota 2" _NET_FRAME_EXTENTS | grep -q =' || { echo "openbox did not frame the window" >&2; exit 1; }
open_window "cover" 0 0 1920 1080 "$examples/captures/1366x768.png"
scan framed
check "pickscope captures a covered window inside a frame" \
  expect_run "$tmp/scan/framed" 0 "$(<"$examples/captures/1920x1080.expected")"$'\n'
check "the framed window's pictures hold its own pixels" same_pictures framed 1920x1080 "${pictures[@]}"
# The outer frame: the window manager's frame window around the client, as
# xwininfo sees it.
frame_line() {
  local client frame
  client=$(timeout 10 xwininfo -name "Dota 2" | sed -nE 's/.*Window id: (0x[0-9a-f]+).*/\1/p')
  frame=$(timeout 10 xwininfo -children -id "$client" | sed -nE 's/.*Parent window id: (0x[0-9a-f]+).*/\1/p')
  timeout 10 xwininfo -id "$frame" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { printf "[%d,%d,%d,%d]\n", x, y, w, h }'
}
run "$tmp/fs-framed" "$framespot" "Dota 2"
check "framespot prints the outer frame of a managed window" expect_run "$tmp/fs-framed" 0 "$(frame_line)"$'\n'

echo "$passed passed, $failed failed"
((failed == 0))
