# shellcheck shell=bash
# Sourced by run-wine-tests.sh (see there for the names it provides).
# pickscope.exe as the host runs it: a separate process, in a fresh working
# directory per run, against a test window titled "Dota 2".

echo "# pickscope.exe"
mkdir -p "$tmp/scan/bin"
cp "$dist/pickscope.exe" "$tmp/scan/bin/"
pickscope=$tmp/scan/bin/pickscope.exe
beside=$tmp/scan/bin/hashes.json
# scan NAME: runs pickscope in a fresh working directory $tmp/scan/NAME.
scan() {
  mkdir -p "$tmp/scan/$1"
  (cd "$tmp/scan/$1" && run_exe "$tmp/scan/$1" "$pickscope")
}
# The twelve pictures a scan writes, without ".png".
pictures=(leftie righty k1pf1 k1pf2 k1pf3 k1pf4 k1pf5 k1xf1 k1xf2 k1xf3 k1xf4 k1xf5)
no_png_written() { ! compgen -G "$tmp/scan/$1/*.png" >/dev/null || { echo "PNG files: $(ls "$tmp/scan/$1")"; return 1; }; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
# pngs_written NAME STRIP PORTRAIT: the twelve files, with these sizes.
pngs_written() {
  local file want ok=0
  for file in "${pictures[@]}"; do
    want=$3
    [[ $file == leftie || $file == righty ]] && want=$2
    [[ -f $tmp/scan/$1/$file.png ]] || { echo "$file.png is missing"; ok=1; continue; }
    [[ $(png_size "$tmp/scan/$1/$file.png") == "$want" ]] ||
      { echo "$file.png is $(png_size "$tmp/scan/$1/$file.png"), expected $want"; ok=1; }
  done
  [[ $(ls "$tmp/scan/$1" | wc -l) == 12 ]] || { echo "files: $(ls "$tmp/scan/$1")"; ok=1; }
  return $ok
}
# ten_names NAME [NAME_EXPECTED]: standard output is one compact JSON array of
# ten strings (each NAME_EXPECTED when given), exit status 0.
ten_names() {
  [[ $(cat "$tmp/scan/$1.status") == 0 ]] || { echo "exit status $(cat "$tmp/scan/$1.status"): $(cat "$tmp/scan/$1.err")"; return 1; }
  [[ ! -s $tmp/scan/$1.err ]] || { echo "standard error: $(cat "$tmp/scan/$1.err")"; return 1; }
  node -e '
    const text = require("fs").readFileSync(process.argv[1], "utf8");
    const names = JSON.parse(text);
    const fine = text.endsWith("]\n") && text.indexOf("\n") === text.length - 1 &&
      JSON.stringify(names) + "\n" === text && Array.isArray(names) && names.length === 10 &&
      names.every((name) => typeof name === "string" && (!process.argv[2] || name === process.argv[2]));
    if (!fine) { console.log("standard output: " + JSON.stringify(text)); process.exit(1); }
  ' "$tmp/scan/$1.out" "${2:-}"
}
# library_of NAME: a library whose one entry is the first example entry, renamed.
library_of() { node -e 'const [entry] = require(process.argv[1]); console.log(JSON.stringify([{ ...entry, name: process.argv[2] }]))' "$examples/hashes.json" "$1"; }

scan no-window
check "pickscope without a game window prints windowNotFound" expect_run "$tmp/scan/no-window" 0 $'windowNotFound\n'
check "pickscope without a game window writes no PNG file" no_png_written no-window

open_window "Dota 2" 0 0 1600 1000 "$capture_png"
scan unsupported
check "pickscope names an unsupported size height first" \
  expect_run "$tmp/scan/unsupported" 0 $'screen size 1000x1600 is unsupport\nresolutionUnsupported\n'
check "pickscope writes no PNG file for an unsupported size" no_png_written unsupported
close_window

open_window "Dota 2" 0 0 1536 960 "$capture_png"
scan unsupported-1536
check "pickscope looks 1536x960 up as it is" \
  expect_run "$tmp/scan/unsupported-1536" 0 $'screen size 960x1536 is unsupport\nresolutionUnsupported\n'
close_window

cp "$examples/hashes.json" "$beside"
# A supported size with no client area, as a minimised window has (Wine does
# not hand a minimised window's restored rectangle to another process).
open_window "Dota 2" 0 0 1920 1080 "$capture_png" --no-client-area
scan no-client-area
check "pickscope fails for a window without client area, saying it is minimised" \
  expect_run "$tmp/scan/no-client-area" 101 '' '^pickscope: The game window is minimised'
check "pickscope writes no PNG file for a window without client area" no_png_written no-client-area
close_window

# size, strip size, portrait size (from the layout table). The last window,
# 1920x1080, stays open for the library tests: close_window ends only the last
# one opened.
for row in "1536 864 601x46 55x39" "1366 768 432x34 40x30" "1920 1080 601x46 55x39"; do
  read -r width height strip portrait <<<"$row"
  open_window "Dota 2" 0 0 "$width" "$height" "$capture_png"
  scan "supported-${width}x$height"
  check "pickscope prints ten names for a ${width}x$height window" ten_names "supported-${width}x$height"
  check "pickscope writes the twelve pictures of a ${width}x$height window" pngs_written "supported-${width}x$height" "$strip" "$portrait"
  [[ $width == 1920 ]] || close_window
done
mkdir -p "$tmp/scan/beside" "$tmp/scan/cwd-only" "$tmp/scan/broken"
library_of beside.png >"$beside"
library_of cwd.png >"$tmp/scan/beside/hashes.json"
scan beside
check "pickscope prefers the hashes.json beside it to the working directory's" ten_names beside beside
rm "$beside"
library_of cwd.png >"$tmp/scan/cwd-only/hashes.json"
scan cwd-only
check "pickscope falls back to the working directory's hashes.json" ten_names cwd-only cwd
scan no-library
check "pickscope without any hashes.json fails" \
  expect_run "$tmp/scan/no-library" 101 '' 'Failed to open file at default path'
echo '[{"name":' >"$beside"
library_of cwd.png >"$tmp/scan/broken/hashes.json"
scan broken
check "pickscope with a broken hashes.json fails with status 101 and no output" \
  expect_run "$tmp/scan/broken" 101 '' 'Failed to deserialize'
# A directory named hashes.json beside pickscope.exe is no library (Windows
# cannot open it as a file), so the working folder's is used; without one,
# the message names each place tried and why it failed.
rm "$beside"
mkdir "$beside" "$tmp/scan/beside-directory"
library_of cwd.png >"$tmp/scan/beside-directory/hashes.json"
scan beside-directory
check "pickscope passes over a directory named hashes.json beside it" ten_names beside-directory cwd
scan beside-directory-only
check "pickscope names each place it looked for hashes.json and why it failed" \
  expect_run "$tmp/scan/beside-directory-only" 101 '' \
  '^pickscope: Failed to open file at default path: Z:.*\\bin\\hashes\.json: not a regular file \(a directory\); \./hashes\.json: '
rmdir "$beside"
# Longer files of the twelve names are replaced, not overwritten in part.
mkdir -p "$tmp/scan/longer"
library_of cwd.png >"$tmp/scan/longer/hashes.json"
for file in "${pictures[@]}"; do
  head -c 1000000 /dev/zero >"$tmp/scan/longer/$file.png"
done
scan longer
same_files_as_cwd_only() {
  local file ok=0
  for file in "${pictures[@]}"; do
    cmp -s "$tmp/scan/longer/$file.png" "$tmp/scan/cwd-only/$file.png" || { echo "$file.png differs"; ok=1; }
  done
  return $ok
}
check "pickscope replaces longer files of its pictures' names" same_files_as_cwd_only
close_window
