#!/usr/bin/env bash
# Runs every harness built in BUILD for SECONDS each, from a working copy of its seed corpus, and
# prints the executions and coverage libFuzzer reports at the end. Crash inputs are kept in
# BUILD/artifacts/<name>/; the run fails when any harness found one.
#   run-all.sh BUILD SECONDS [JOBS]   JOBS harnesses run at once (default 1)
set -euo pipefail
build=$1 seconds=$2 jobs=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
status=0

run_one() {
  local name=$1
  local corpus=$build/corpus/$name artifacts=$build/artifacts/$name log=$build/logs/$name.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  cp -n "$here/corpus/$name/"* "$corpus/" 2>/dev/null || true
  if "$build/bin/fuzz-$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
  fi
  local done_line runs
  done_line=$(grep -E '^#[0-9]+.*DONE' "$log" | tail -1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  printf '%-16s %-6s runs=%-10s %s\n' "$name" "$result" "${runs:-?}" "${done_line#*DONE}"
  [ "$result" = ok ]
}

names=()
for binary in "$build"/bin/fuzz-*; do names+=("$(basename "$binary" | sed 's/^fuzz-//')"); done
export -f run_one
export build seconds here
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || status=1
exit $status
