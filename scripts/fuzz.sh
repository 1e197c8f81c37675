#!/usr/bin/env bash
# Runs the fuzz targets built in build-fuzz/ (make fuzz-build).
#   scripts/fuzz.sh time SECONDS [TARGET...]   each target for SECONDS, at most FUZZ_JOBS at once
#   scripts/fuzz.sh runs N [TARGET...]         each target for N executions, one after another
# New inputs go to build-fuzz/corpus/<target>/ (the committed seeds in fuzz/corpus/
# stay as they are); crashes to build-fuzz/artifacts/<target>/. Prints one line per
# target: executions and crashes. Fails when any target crashed. With no TARGET, every
# target the build defines is run (the build names them in build-fuzz/fuzz/targets.txt),
# and a fuzz_ program in the build that is not named there fails the run before any
# fuzzing: no target is built and left unrun.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mode="${1:?time or runs}"
amount="${2:?seconds or executions}"
shift 2
targets=("$@")
jobs="${FUZZ_JOBS:-5}"
[[ "$mode" == runs ]] && jobs=1

out=build-fuzz
listed="$out/fuzz/targets.txt"
if [[ ${#targets[@]} -eq 0 ]]; then
  if [[ ! -f "$listed" ]]; then
    echo "fuzz: no $listed (make fuzz-build)" >&2
    exit 2
  fi
  mapfile -t targets < <(grep -v '^[[:space:]]*$' "$listed")
  unlisted=0
  for bin in "$out"/fuzz/fuzz_*; do
    [[ -f "$bin" && -x "$bin" ]] || continue
    name="${bin##*/fuzz_}"
    if ! printf '%s\n' "${targets[@]}" | grep -qxF -- "$name"; then
      echo "fuzz: $bin is built but not named in $listed (make it with pr_fuzzer in fuzz/CMakeLists.txt)" >&2
      unlisted=1
    fi
  done
  [[ $unlisted -eq 0 ]] || exit 2
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

run_one() {
  local t="$1" bin="$out/fuzz/fuzz_$1"
  local corpus="$out/corpus/$t" artifacts="$out/artifacts/$t/" logf="$out/logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$out/logs"
  local limit
  if [[ "$mode" == time ]]; then limit="-max_total_time=$amount"; else limit="-runs=$amount"; fi
  # -fork keeps going past a crash in a timed run, so one run reports every crash it finds.
  local extra=()
  [[ "$mode" == time ]] && extra=(-fork=1 -ignore_crashes=1)
  "$bin" "$limit" -seed=1 -max_len=65536 -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "${extra[@]}" "$corpus" "fuzz/corpus/$t" >"$logf" 2>&1
  local rc=$?
  local execs crashes
  execs="$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$logf" | grep -Eo '[0-9]+$' | awk '{s+=$1} END {print s+0}')"
  if [[ "$mode" == time ]]; then
    # A fork run reports its jobs' executions as it goes; take the last count.
    local last
    last="$(grep -Eo '#[0-9]+' "$logf" | tail -1 | tr -d '#')"
    [[ -n "$last" && "$last" -gt "$execs" ]] && execs="$last"
  fi
  crashes="$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'oom-*' -o -name 'timeout-*' -o -name 'leak-*' \) | wc -l)"
  if [[ "$mode" == time ]]; then
    # A fork run counts what its jobs hit, whether or not an artifact was kept.
    local hit
    hit="$(grep -Eo 'oom/timeout/crash: [0-9]+/[0-9]+/[0-9]+' "$logf" | tail -1 | grep -Eo '[0-9]+/[0-9]+/[0-9]+' | awk -F/ '{print $1 + $2 + $3}')"
    [[ -n "$hit" && "$hit" -gt "$crashes" ]] && crashes="$hit"
  fi
  printf '%-9s %10s executions  %s crashes  (exit %s, log %s)\n' "$t" "$execs" "$crashes" "$rc" "$logf"
  [[ "$crashes" -eq 0 && ( "$rc" -eq 0 || "$mode" == time ) ]]
}

status=0
pids=()
for t in "${targets[@]}"; do
  if [[ ! -x "$out/fuzz/fuzz_$t" ]]; then
    echo "fuzz: no target $t in $out (make fuzz-build)" >&2
    exit 2
  fi
  rm -rf "$out/artifacts/$t"
  run_one "$t" &
  pids+=($!)
  if [[ ${#pids[@]} -ge $jobs ]]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
