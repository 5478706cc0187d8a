# shellcheck shell=bash
# Sourced by run-wine-tests.sh (see there for the names it provides).
# The addon's JavaScript tests in a Windows node.exe against the Windows
# draftcore.node, each node:test result counted.

echo "# draftcore.node in node.exe $node_win_version"
if [[ -n $node_exe ]]; then
  (cd "$root" && DRAFTCORE_ADDON=$(winpath "$dist/draftcore.node") run_exe "$tmp/node" "$node_exe" --test tests/addon)
  count_node_tests "$tmp/node" "node.exe ran the addon tests"
fi
