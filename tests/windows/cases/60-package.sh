# shellcheck shell=bash disable=SC2154  # $tmp, $root, $node_exe, ... come from the harness
# The packed package as a Windows host gets it: `npm pack` of this checkout,
# installed into an empty host folder, used by the Windows node.exe through
# require of its name. The loader must pick the win32-x64 prebuilt addon; the
# scanner helper runs the packed pickscope.exe and framespot.exe against the
# test window. Sourced by run-wine-tests.sh.

echo "# the package in node.exe"
package_dir=$tmp/package
host_dir=$package_dir/host
mkdir -p "$host_dir"

# package_json_check FILE SCRIPT: runs SCRIPT (JavaScript, on the parsed JSON
# line in FILE.out as `r`) in this machine's node; it prints what is wrong.
package_json_check() {
  node -e '
    const fs = require("fs");
    const text = fs.readFileSync(process.argv[1] + ".out", "utf8");
    let r;
    try { r = JSON.parse(text); } catch { console.log("standard output: " + JSON.stringify(text)); process.exit(1); }
    const problem = new Function("r", process.argv[2])(r);
    if (problem) { console.log(problem + "\n  output: " + text); process.exit(1); }
  ' "$1" "$2"
}

# host_node OUT_PREFIX ARGS...: node.exe with ARGS in the host folder.
host_node() {
  local out=$1
  shift
  (cd "$host_dir" && run_exe "$out" "$node_exe" "$@")
}

# scanner_call OUT_PREFIX FUNCTION ARGUMENT_JSON: prints the helper's result as JSON.
scanner_call() {
  host_node "$1" scanner-call.js "$2" "$3"
}

# Installed with this machine's npm: nothing runs at install, so the installed
# files are the same as on Windows.
if ! (cd "$root" && npm pack --silent --pack-destination "$package_dir") >"$package_dir/pack.log" 2>&1; then
  fail "npm pack built and packed the package" "$(tail -n 20 "$package_dir/pack.log")"
elif ! (cd "$host_dir" && echo '{ "name": "host", "private": true }' >package.json &&
        npm install --offline --no-audit --no-fund --loglevel=error "$package_dir"/draftcore-*.tgz) \
        >"$package_dir/install.log" 2>&1; then
  fail "the packed package installed into a host folder" "$(tail -n 20 "$package_dir/install.log")"
else
  cp "$root/tests/package/host-check.js" "$host_dir/"
  cat >"$host_dir/scanner-call.js" <<'JS'
const scanner = require('draftcore/scanner');
const [name, argument] = process.argv.slice(2);
const call = name === 'scanDraft' ? scanner.scanDraft({ timeoutMs: 120000, ...JSON.parse(argument) })
  : scanner.findWindow(JSON.parse(argument), { timeoutMs: 120000 });
call.then((result) => console.log(JSON.stringify(result)));
JS

  host_node "$package_dir/host-check" host-check.js "$(winpath "$root/examples/draft/draft.json")"
  check "node.exe runs the installed package: plus100 and processInput" package_json_check "$package_dir/host-check" '
    if (r.plus100 !== 101) return "plus100(1) gave " + r.plus100;
    if (r.heroes.length !== 12) return r.heroes.length + " heroes";
    if ("asyncAgrees" in r && !r.asyncAgrees) return "processInputAsync differs from processInput";'
  check "node.exe loads the win32-x64 prebuilt addon of the installed package" package_json_check "$package_dir/host-check" '
    const prebuilt = /\\node_modules\\draftcore\\prebuilds\\win32-x64\\/i;
    if (r.addon.length !== 1 || !prebuilt.test(r.addon[0]) || !r.addon[0].endsWith("draftcore.napi.node")) return "addon: " + r.addon;
    if (!prebuilt.test(r.pickscope) || !r.pickscope.endsWith("pickscope.exe")) return "pickscope: " + r.pickscope;
    if (!prebuilt.test(r.framespot) || !r.framespot.endsWith("framespot.exe")) return "framespot: " + r.framespot;'

  host_node "$package_dir/cli" node_modules/draftcore/draftcore/cli.js "$(winpath "$root/examples/draft/draft.json")" --top 3
  package_cli_table() {
    [[ $(cat "$1.status") == 0 ]] && grep -Eq '^ +3  [^ ]' "$1.out" && ! grep -Eq '^ +4  ' "$1.out" ||
      { echo "exit status $(cat "$1.status")"; cat "$1.out" "$1.err"; return 1; }
  }
  check "draftcore-cli prints the ranked table in node.exe" package_cli_table "$package_dir/cli"
  printf '{\n  "heroConfigs": [1]\n}' >"$package_dir/broken.json"
  host_node "$package_dir/cli-broken" node_modules/draftcore/draftcore/cli.js "$(winpath "$package_dir/broken.json")"
  package_one_line_error() {
    expect_run "$1" 1 '' 'line 2 column [0-9]+' && [[ $(wc -l <"$1.err") == 1 ]] ||
      { echo "standard error: $(cat "$1.err")"; return 1; }
  }
  check "draftcore-cli reports a broken draft in one line with exit status 1 in node.exe" \
    package_one_line_error "$package_dir/cli-broken"

  scanner_call "$package_dir/find-missing" findWindow '"no such window"'
  check "findWindow reports a title that no window has" expect_run "$package_dir/find-missing" 0 $'{"kind":"notFound"}\n'
  open_window "package probe" -40 -30 300 200 "$examples/captures/1920x1080.png"
  scanner_call "$package_dir/find-window" findWindow '"package probe"'
  check "findWindow reads the rectangle framespot.exe prints" \
    expect_run "$package_dir/find-window" 0 $'{"kind":"found","x":-40,"y":-30,"width":300,"height":200}\n'
  close_window

  scanner_call "$package_dir/scan-no-window" scanDraft '{}'
  check "scanDraft reports no game window" expect_run "$package_dir/scan-no-window" 0 $'{"kind":"windowNotFound"}\n'
  open_window "Dota 2" 0 0 1600 1000 "$examples/captures/1920x1080.png"
  scanner_call "$package_dir/scan-unsupported" scanDraft '{}'
  check "scanDraft reports an unsupported size as width and height" \
    expect_run "$package_dir/scan-unsupported" 0 $'{"kind":"unsupportedResolution","width":1600,"height":1000}\n'
  close_window
  open_window "Dota 2" 0 0 1920 1080 "$examples/captures/1920x1080.png"
  scanner_call "$package_dir/scan-heroes" scanDraft "{\"hashes\":$(node -p 'JSON.stringify(process.argv[1])' "$(winpath "$examples/hashes.json")")}"
  check "scanDraft returns the ten heroes, with hashes.json copied into its working folder" \
    package_json_check "$package_dir/scan-heroes" '
      if (r.kind !== "heroes" || r.heroes.length !== 10 || !r.heroes.every((n) => typeof n === "string" && n)) return "not ten names";'
  scanner_call "$package_dir/scan-no-library" scanDraft '{}'
  check "scanDraft reports pickscope.exe failing without hashes.json, with its diagnostic" \
    package_json_check "$package_dir/scan-no-library" '
      if (r.kind !== "failed" || r.status !== 101 || r.timedOut || !/Failed to open/.test(r.diagnostic)) return "not the failure";'
  close_window
fi
