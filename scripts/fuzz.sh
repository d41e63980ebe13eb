#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for SECONDS each over its seeds
# and a growing corpus, one target at a time, each in its own empty current
# folder. A crash, a leak, a broken check or a timeout stops that target and
# leaves the input in the findings folder; the script then fails.
#   scripts/fuzz.sh [-t SECONDS | -T TOTAL_SECONDS] [-j JOBS] [-u INPUT_SECONDS] [-b BUILD_DIR] [TARGET...]
# -T shares TOTAL_SECONDS among the targets (whole seconds, at least one each),
# so that a short run keeps its length as targets are added.
# -j runs that many targets at once (default 1); each target is one process.
# -u is how long one input may take by the clock (default 20); give more on a
# loaded machine, where a niced run waits most of its time.
# The build folder must have been configured with clang and -DZX_FUZZ=ON
# (scripts/sanitize.sh does that). Defaults: 300 seconds, build-asan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=300
total_seconds=
input_seconds=20
jobs=1
build="$root/build-asan"
while getopts "t:T:j:u:b:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    T) total_seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    u) input_seconds=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(cd "$build/fuzz-seeds" && ls -d fuzz_* | sort)
fi
# Each target's seconds; with -T the first targets take the remainder.
declare -A target_seconds
for i in "${!targets[@]}"; do
  if [ -n "$total_seconds" ]; then
    share=$((total_seconds / ${#targets[@]} + (i < total_seconds % ${#targets[@]} ? 1 : 0)))
    target_seconds[${targets[$i]}]=$((share > 0 ? share : 1))
  else
    target_seconds[${targets[$i]}]=$seconds
  fi
done

work="$build/fuzz-work"
mkdir -p "$work/corpus" "$work/findings"
# Freed memory goes back to the system within 0.1 s rather than 5 s: a target
# that builds many megabytes of texts of many lengths (the answer
# expansions) otherwise keeps each length's blocks, and the process passes
# the memory bound with little of it in use. Options given win over it.
export ASAN_OPTIONS="allocator_release_to_os_interval_ms=100:${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="*.warning=false"
# Runs one target; its verdict line goes to $work/$target.verdict, and a
# failing target also leaves $work/$target.failed.
run_target() {
  local target=$1
  local corpus="$work/corpus/$target" findings="$work/findings/$target"
  mkdir -p "$corpus" "$findings"
  local cwd log="$work/$target.log" rc left runs
  cwd=$(mktemp -d)
  rm -f "$work/$target.failed"
  set +e
  (cd "$cwd" && "$build/bin/$target" -max_total_time="${target_seconds[$target]}" -timeout="$input_seconds" -rss_limit_mb=2048 \
      -max_len=262144 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$build/fuzz-seeds/$target") >"$log" 2>&1
  rc=$?
  set -e
  left=$(ls -A "$cwd")
  rm -rf "$cwd"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if [ $rc -ne 0 ] || [ -n "$left" ]; then
    { echo "FAIL $target ($runs runs): see $log"
      grep -E "ERROR|SUMMARY|broken|took|written outside" "$log" | head -5 || true; } >"$work/$target.verdict"
    touch "$work/$target.failed"
  else
    echo "ok   $target: $runs runs in ${target_seconds[$target]}s" >"$work/$target.verdict"
  fi
}

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait || true

failed=()
for target in "${targets[@]}"; do
  cat "$work/$target.verdict"
  if [ -e "$work/$target.failed" ]; then failed+=("$target"); fi
done
[ ${#failed[@]} -eq 0 ] || { echo "findings in: ${failed[*]}"; exit 1; }
