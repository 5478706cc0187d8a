# shellcheck shell=bash
# Sourced by run-wine-tests.sh (see there for the names it provides).
# The addon's JavaScript tests in a Windows node.exe against the Windows
# draftcore.node, each node:test result counted; among them hosts whose
# standard error is a pipe (a Windows named pipe here) their parent never
# reads (tests/addon/standard-error.test.js).

echo "# draftcore.node in node.exe $node_win_version"
if [[ -n $node_exe ]]; then
  (cd "$root" && DRAFTCORE_ADDON=$(winpath "$dist/draftcore.node") run_exe "$tmp/node" "$node_exe" --test tests/addon)
  count_node_tests "$tmp/node" "node.exe ran the addon tests"
fi

# On a console (Wine makes one of a terminal), the addon's lines must read as
# the host's own: a console shows bytes in its code page, not as UTF-8.
console_text() {
  LANG=C.UTF-8 timeout 600 script -qec "$wine $node_exe Z:$tmp/console.js Z:$dist/draftcore.node" /dev/null \
    </dev/null 2>&1 | sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g'
}
if [[ -n $node_exe ]]; then
  cat >"$tmp/console.js" <<'JS'
const addon = require(process.argv[2]);
const sliders = Object.fromEntries(['counteringEnemyTags', 'fulfillingRequirements', 'teamSynergies',
  'unsupportedByTeam', 'enemyCounterProvisions', 'directlyCountered', 'isDirectCounter', 'farmSensitivity',
  'outOfRolePick', 'personalWinRate', 'teamWinRate', 'enemyWinRate', 'powerCurveFix'].map((key) => [key, 5]));
console.error(`console: ${process.stderr.isTTY}`);
const text = JSON.stringify({ heroConfigs: [], playerCurrentTeam: ['Ñandú'], enemyCurrentTeam: [],
  playerRole: '1', sliders, winRateAgainst: {}, winRateWith: {}, soloWr: {}, defaultRequirements: [] });
const outcome = addon.evaluateDraft(text);  // writes nothing, the line comes back
console.error(`captured: ${outcome.warnings.lines.join('|')}`);
addon.processInput(text);
JS
  console_output=$(console_text)
  check "a warning line on a console shows its name as written" \
    grep -qxF 'Failed to find solo win rates for Ñandú, is there a new hero?' <<<"$console_output"
  check "the warning line went to a console" grep -qxF 'console: true' <<<"$console_output"
  check "evaluateDraft hands the line back and writes nothing on the console" \
    test "$(grep -cxF 'Failed to find solo win rates for Ñandú, is there a new hero?' <<<"$console_output")" = 1 -a \
    "$(grep -cxF 'captured: Failed to find solo win rates for Ñandú, is there a new hero?' <<<"$console_output")" = 1
fi
