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

# as_json TEXT: TEXT as a JSON string.
as_json() { node -p 'JSON.stringify(process.argv[1])' "$1"; }

# json_check OUT_PREFIX SCRIPT [ARG...]: runs SCRIPT (JavaScript, on the JSON
# document in OUT_PREFIX.out as `r`, with the ARGs as `args`) in this
# machine's node; SCRIPT returns what is wrong, or nothing.
json_check() {
  node -e '
    const fs = require("fs");
    const text = fs.readFileSync(process.argv[1] + ".out", "utf8");
    let r;
    try { r = JSON.parse(text); } catch { console.log("standard output: " + JSON.stringify(text)); process.exit(1); }
    const problem = new Function("r", "args", process.argv[2])(r, process.argv.slice(3));
    if (problem) { console.log(problem + "\n  output: " + text); process.exit(1); }
  ' "$@"
}

# failure_check OUT_PREFIX REASON: OUT_PREFIX.out holds a scanner helper's
# failure for REASON, with its diagnostic.
failure_check() {
  json_check "$1" 'if (r.kind !== "failed" || r.reason !== args[0] || !r.diagnostic) return "not a failure for " + args[0];' "$2"
}
