# shellcheck shell=bash disable=SC2154  # $tmp, $root, $node_exe, ... come from the harness
# The packed package as a Windows host gets it: `npm pack` of this checkout,
# installed into an empty host folder, used by the Windows node.exe through
# require of its name. The loader must pick the win32-x64 prebuilt addon; the
# scanner helper runs the packed pickscope.exe, framespot.exe and
# pickscope-hashes.exe, the first two against the test window. Sourced by
# run-wine-tests.sh.

echo "# the package in node.exe"
package_dir=$tmp/package
host_dir=$package_dir/host
mkdir -p "$host_dir"

# host_node OUT_PREFIX ARGS...: node.exe with ARGS in the host folder.
host_node() {
  local out=$1
  shift
  (cd "$host_dir" && run_exe "$out" "$node_exe" "$@")
}

# scanner_call OUT_PREFIX FUNCTION ARGUMENTS_JSON: prints the helper's result
# as JSON (tests/lib/scanner-call.js). Wine starts programs slowly, so calls
# give themselves two minutes ($slow, a member of their options).
scanner_call() {
  host_node "$1" scanner-call.js draftcore/scanner "$2" "$3"
}
slow='"timeoutMs":120000'
# Installed with this machine's npm: nothing runs at install, so the installed
# files are the same as on Windows.
if ! (cd "$root" && npm pack --silent --pack-destination "$package_dir") >"$package_dir/pack.log" 2>&1; then
  fail "npm pack built and packed the package" "$(tail -n 20 "$package_dir/pack.log")"
elif ! (cd "$host_dir" && echo '{ "name": "host", "private": true }' >package.json &&
        npm install --offline --no-audit --no-fund --loglevel=error "$package_dir"/draftcore-*.tgz) \
        >"$package_dir/install.log" 2>&1; then
  fail "the packed package installed into a host folder" "$(tail -n 20 "$package_dir/install.log")"
else
  cp "$root/tests/package/host-check.js" "$root/tests/lib/"{scanner-call,watch-window,shared-folder,exiting-host,hang}.js \
    "$host_dir/"

  host_node "$package_dir/host-check" host-check.js "$(winpath "$root/examples/draft/draft.json")" "$(winpath "$examples/hashes.json")"
  check "node.exe runs the installed package: plus100 and processInput" json_check "$package_dir/host-check" '
    if (r.plus100 !== 101) return "plus100(1) gave " + r.plus100;
    if (r.heroes.length !== 12) return r.heroes.length + " heroes";
    if ("asyncAgrees" in r && !r.asyncAgrees) return "processInputAsync differs from processInput";'
  check "node.exe loads the win32-x64 prebuilt addon of the installed package" json_check "$package_dir/host-check" '
    const prebuilt = /\\node_modules\\draftcore\\prebuilds\\win32-x64\\/i;
    if (r.addon.length !== 1 || !prebuilt.test(r.addon[0]) || !r.addon[0].endsWith("draftcore.napi.node")) return "addon: " + r.addon;
    if (!prebuilt.test(r.pickscope) || !r.pickscope.endsWith("pickscope.exe")) return "pickscope: " + r.pickscope;
    if (!prebuilt.test(r.framespot) || !r.framespot.endsWith("framespot.exe")) return "framespot: " + r.framespot;
    if (!prebuilt.test(r["pickscope-hashes"]) || !r["pickscope-hashes"].endsWith("pickscope-hashes.exe")) return "pickscope-hashes: " + r["pickscope-hashes"];'

  # An Electron app's asar layout: the JavaScript in resources\app.asar (a
  # folder standing for the archive), the binaries only in app.asar.unpacked.
  asar_dir=$package_dir/electron/resources
  mkdir -p "$asar_dir/app.asar.unpacked/node_modules/draftcore"
  cp -r "$host_dir" "$asar_dir/app.asar"
  mv "$asar_dir/app.asar/node_modules/draftcore/prebuilds" "$asar_dir/app.asar.unpacked/node_modules/draftcore/"
  (cd "$asar_dir" && run_exe "$package_dir/asar-check" "$node_exe" app.asar/host-check.js "$(winpath "$root/examples/draft/draft.json")")
  check "in an asar layout node.exe loads the addon and finds the programs unpacked beside the archive" \
    json_check "$package_dir/asar-check" '
    const unpacked = /\\app\.asar\.unpacked\\node_modules\\draftcore\\prebuilds\\win32-x64\\/i;
    if (r.heroes.length !== 12) return r.heroes.length + " heroes";
    if (r.addon.length !== 1 || !unpacked.test(r.addon[0])) return "addon: " + r.addon;
    if (!unpacked.test(r.pickscope) || !unpacked.test(r.framespot)) return "programs: " + r.pickscope + ", " + r.framespot;'

  host_node "$package_dir/cli" node_modules/draftcore/draftcore/cli.js "$(winpath "$root/examples/draft/draft.json")" --top 3
  package_cli_table() {
    [[ $(cat "$1.status") == 0 ]] && grep -Eq '^ +3  [^ ]' "$1.out" && ! grep -Eq '^ +4  ' "$1.out" ||
      { echo "exit status $(cat "$1.status")"; cat "$1.out" "$1.err"; return 1; }
  }
  check "checkLibrary finds the example library sound with pickscope-hashes.exe" json_check "$package_dir/host-check" '
    if (r.check.kind !== "checked" || !r.check.sound || !/^13 entries of 12 heroes/.test(r.check.summary)) return "not sound";'
  check "draftcore-cli prints the ranked table in node.exe" package_cli_table "$package_dir/cli"
  printf '{\n  "heroConfigs": [1]\n}' >"$package_dir/broken.json"
  host_node "$package_dir/cli-broken" node_modules/draftcore/draftcore/cli.js "$(winpath "$package_dir/broken.json")"
  package_one_line_error() {
    expect_run "$1" 1 '' 'line 2 column [0-9]+' && [[ $(wc -l <"$1.err") == 1 ]] ||
      { echo "standard error: $(cat "$1.err")"; return 1; }
  }
  check "draftcore-cli reports a broken draft in one line with exit status 1 in node.exe" \
    package_one_line_error "$package_dir/cli-broken"

  scanner_call "$package_dir/find-missing" findWindow "[\"no such window\",{$slow}]"
  check "findWindow reports a title that no window has" expect_run "$package_dir/find-missing" 0 $'{"kind":"notFound"}\n'
  open_window "package probe" -40 -30 300 200 "$examples/captures/1920x1080.png"
  scanner_call "$package_dir/find-window" findWindow "[\"package probe\",{$slow}]"
  check "findWindow reads the rectangle framespot.exe prints" \
    expect_run "$package_dir/find-window" 0 $'{"kind":"found","x":-40,"y":-30,"width":300,"height":200}\n'
  close_window

  scanner_call "$package_dir/scan-no-window" scanDraft "[{$slow}]"
  check "scanDraft reports no game window" expect_run "$package_dir/scan-no-window" 0 $'{"kind":"windowNotFound"}\n'
  open_window "Dota 2" 0 0 1600 1000 "$examples/captures/1920x1080.png"
  scanner_call "$package_dir/scan-unsupported" scanDraft "[{$slow}]"
  check "scanDraft reports an unsupported size as width and height" \
    expect_run "$package_dir/scan-unsupported" 0 $'{"kind":"unsupportedResolution","width":1600,"height":1000}\n'
  close_window
  open_window "Dota 2" 0 0 1920 1080 "$examples/captures/1920x1080.png"
  library=$(as_json "$(winpath "$examples/hashes.json")")
  scanner_call "$package_dir/scan-heroes" scanDraft "[{$slow,\"hashes\":$library}]"
  check "scanDraft returns the ten heroes, with hashes.json copied into its working folder" \
    json_check "$package_dir/scan-heroes" '
      if (r.kind !== "heroes" || r.heroes.length !== 10 || !r.heroes.every((n) => typeof n === "string" && n)) return "not ten names";'
  # Eight scans at once in one working folder, ten each, with a 15 MB
  # library: each reads a whole one. Windows refuses to replace a file that a
  # pickscope.exe holds open, so the copies' renames are tried again.
  shared_dir=$package_dir/shared
  mkdir -p "$shared_dir"
  node -e 'const fs = require("fs"); const entries = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
    entries[0].note = "x".repeat(15e6); fs.writeFileSync(process.argv[2], JSON.stringify(entries));' \
    "$examples/hashes.json" "$package_dir/large-library.json"
  host_node "$package_dir/shared-scans" shared-folder.js draftcore/scanner 8 10 \
    "{$slow,\"workDir\":$(as_json "$(winpath "$shared_dir")"),\"hashes\":$(as_json "$(winpath "$package_dir/large-library.json")")}"
  check "scans sharing a working folder each read a whole library: 80 of 80 right" json_check "$package_dir/shared-scans" '
    const names = JSON.stringify(r[0].heroes);
    const right = r.filter((scan) => scan.kind === "heroes" && JSON.stringify(scan.heroes) === names).length;
    if (right !== 80 || r[0].heroes.length !== 10) return right + " of " + r.length + " right";
    const left = require("fs").readdirSync(args[0]).filter((name) => !name.endsWith(".png"));
    if (left.join() !== "hashes.json") return "in the folder: " + left;' "$shared_dir"
  scanner_call "$package_dir/scan-no-library" scanDraft "[{$slow}]"
  check "scanDraft reports pickscope.exe failing without hashes.json, with its diagnostic" \
    json_check "$package_dir/scan-no-library" '
      if (r.kind !== "failed" || r.status !== 101 || r.timedOut || !/Failed to open/.test(r.diagnostic)) return "not the failure";
      if (r.reason !== "libraryMissing") return "reason " + r.reason;'
  printf '[]\n' >"$package_dir/empty-library.json"
  scanner_call "$package_dir/scan-empty-library" scanDraft "[{$slow,\"hashes\":$(as_json "$(winpath "$package_dir/empty-library.json")")}]"
  check "scanDraft gives noHeroes for a library without entries" failure_check "$package_dir/scan-empty-library" noHeroes
  scanner_call "$package_dir/scan-broken-library" scanDraft \
    "[{$slow,\"hashes\":$(as_json "$(winpath "$root/tests/pickscope/data/broken_library.json")")}]"
  check "scanDraft gives libraryInvalid for a library with a bad entry" failure_check "$package_dir/scan-broken-library" libraryInvalid
  close_window

  # Wine hands a window's pixels only to its own process (wine_tests.exe
  # checks the verdicts on the example captures in one process), so to
  # pickscope.exe the bar is black: ten empty boxes.
  open_window "Dota 2" 0 0 1920 1080 "$examples/captures/1920x1080.png"
  scanner_call "$package_dir/details" scanDraft "[{$slow,\"hashes\":$library,\"details\":true}]"
  check "scanDraft with details reads pickscope.exe's slots: a bar it cannot see is ten empty boxes" \
    json_check "$package_dir/details" '
      if (r.kind !== "heroes" || r.slots.length !== 10) return "not ten slots";
      if (r.slots.some((slot, i) => slot.verdict !== "empty" || slot.hero !== r.heroes[i])) return "not ten empty boxes";'
  close_window

  open_window "Dota 2" 0 0 1920 1080 "$examples/captures/1920x1080.png" --no-client-area
  scanner_call "$package_dir/scan-minimised" scanDraft "[{$slow,\"hashes\":$library}]"
  check "scanDraft gives minimised for a window without client area" failure_check "$package_dir/scan-minimised" minimised
  close_window

  # A host that exits mid-scan: its program (node.exe, kept running by
  # hang.js) ends and its temporary folder is removed.
  exit_tmp=$package_dir/exit-tmp
  mkdir -p "$exit_tmp"
  host_node "$package_dir/exiting" exiting-host.js draftcore/scanner exits "$(winpath "$exit_tmp")" \
    "$(winpath "$examples/hashes.json")"
  host_node "$package_dir/exited-program" -e 'try { process.kill(Number(require("fs").readFileSync(process.argv[1], "utf8")), 0);
    console.log("still runs") } catch (error) { console.log(error.code) }' "$(winpath "$exit_tmp/program.pid")"
  package_nothing_left() {
    expect_run "$package_dir/exiting" 0 '' && expect_run "$package_dir/exited-program" 0 $'ESRCH\n' &&
      [[ $(ls "$exit_tmp") == program.pid ]] || { echo "left in the temporary folder: $(ls "$exit_tmp")"; return 1; }
  }
  check "a host that exits mid-scan leaves no program running and no temporary folder" package_nothing_left

  # A window that takes a size without a layout and then its own again: the
  # watch yields once for each.
  open_window "Dota 2" 0 0 1920 1080 "$examples/captures/1920x1080.png" --switch "$(winpath "$package_dir/switch")" \
    1600x1000 1920x1080
  host_node "$package_dir/watch" watch-window.js draftcore/scanner "$(winpath "$package_dir/switch")" 2 5000 \
    "{$slow,\"hashes\":$library,\"details\":true,\"intervalMs\":200}"
  check "watchDraft yields once per change of a window that changes its size" json_check "$package_dir/watch" '
    const kinds = r.map((scan) => scan.kind).join();
    if (kinds !== "heroes,unsupportedResolution,heroes") return "yielded " + kinds;
    if (r[1].width !== 1600 || r[1].height !== 1000) return "size " + r[1].width + "x" + r[1].height;'
  close_window
fi
