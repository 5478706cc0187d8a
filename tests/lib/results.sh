# shellcheck shell=bash
# Result counting and waiting for the shell test runners (the Wine and the
# X11 runners source this). Each result is one line "ok - NAME" or
# "not ok - NAME" with its details indented below; the runner ends with the
# line "$passed passed, $failed failed".

passed=0 failed=0
pass() { passed=$((passed + 1)); echo "ok - $1"; }
fail() { failed=$((failed + 1)); echo "not ok - $1"; shift; printf '%s\n' "$@" | sed 's/^/    /'; }
# check NAME COMMAND...: the command's success is the test's.
check() {
  local name=$1 details
  shift
  if details=$("$@" 2>&1); then pass "$name"; else fail "$name" "$details"; fi
}

# wait_for SECONDS COMMAND...: until the command succeeds (its error output
# dropped), or false when SECONDS pass first.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
