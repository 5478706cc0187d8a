# shellcheck shell=bash
# Sourced by run-wine-tests.sh (see there for the names it provides).
# The maintainer tools as a maintainer runs them, with files that are not
# what they should be: each is refused in one line, without reading zeros
# for ever or waiting for a pipe's other end.

echo "# pickscope-scan.exe and pickscope-hashes.exe"
tools=$tmp/tools
mkdir -p "$tools/work/folder"
mkfifo "$tools/work/fifo.json"
# tool_run NAME EXE ARGS...: runs a tool in $tools/work.
tool_run() {
  local name=$1
  shift
  (cd "$tools/work" && run_exe "$tools/$name" "$dist/$@")
}
# refused_in_one_line OUT_PREFIX STATUS PATTERN: the run ended with STATUS,
# printed nothing and wrote one line, matching PATTERN, on standard error.
refused_in_one_line() {
  expect_run "$1" "$2" '' "$3" || return 1
  [[ $(wc -l <"$1.err") == 1 ]] || { echo "standard error: $(cat "$1.err")"; return 1; }
}
capture=$(winpath "$capture_png")
for entry in "NUL|a character device" 'Z:\dev\zero|a character device' "fifo.json|a pipe or FIFO" \
  "folder|a directory"; do
  library=${entry%|*} reason=${entry#*|}
  tool_run library pickscope-scan.exe "$capture" 1920x1080 --library "$library"
  check "pickscope-scan.exe refuses the library $library: $reason" \
    refused_in_one_line "$tools/library" 101 "^pickscope: Failed to open file: .*: not a regular file \\($reason\\)"
done
tool_run fingerprint pickscope-hashes.exe fingerprint 'Z:\dev\zero'
check "pickscope-hashes.exe refuses to fingerprint Z:\\dev\\zero" \
  refused_in_one_line "$tools/fingerprint" 1 '^pickscope-hashes: Z:\\dev\\zero: not a regular file \(a character device\)'
tool_run not-png pickscope-scan.exe "$(winpath "$examples/README.md")" 1920x1080
check "pickscope-scan.exe says in one line that a capture is not a PNG" \
  refused_in_one_line "$tools/not-png" 2 '^pickscope-scan: [^ ]*README\.md: not a readable PNG \('
tool_run too-large pickscope-scan.exe "$(winpath "$root/tests/pickscope/data/declares_16000x16000.png")" 1920x1080
check "pickscope-scan.exe refuses a capture declaring 16000x16000 pixels from its header" \
  refused_in_one_line "$tools/too-large" 2 'not a readable PNG \(16000×16000 pixels; at most 8192 wide and 8192 high are read\)'
