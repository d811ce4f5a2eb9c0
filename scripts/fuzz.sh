#!/usr/bin/env bash
# Runs fuzz targets for longer by hand, from their committed corpus. New corpus entries and
# crashing inputs go to a scratch folder; the committed corpus is never written.
#
#   scripts/fuzz.sh [-t seconds] [-p parallel] [-o scratch] [target...]
#
#   -t  how long each target runs (default 600)
#   -p  how many targets run at once, one core each (default 1)
#   -o  scratch folder (default build-fuzz/fuzz-runs/<date-time>)
#   target: one of tests/fuzz/corpus/*, e.g. regex_object_fuzzer (default: all)
#
# An input that runs longer than 10 s is reported as a hang, like a crash.
#
# To keep what a run found: <target> -merge=1 tests/fuzz/corpus/<target> <scratch>/<target>/corpus
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
parallel=1
scratch=""
while getopts "t:p:o:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    p) parallel=$OPTARG ;;
    o) scratch=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
all=()
for corpus in tests/fuzz/corpus/*/; do
  all+=("$(basename "$corpus")")
done
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
for target in "${targets[@]}"; do
  [[ -d tests/fuzz/corpus/$target ]] || { echo "unknown target: $target (one of: ${all[*]})" >&2; exit 2; }
done

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKS_FUZZ=ON >/dev/null
cmake --build "$build" -j "$parallel" --target "${targets[@]}"
scratch=${scratch:-$build/fuzz-runs/$(date +%Y%m%d-%H%M%S)}

run_target() {
  local target=$1 dir=$scratch/$1
  mkdir -p "$dir/corpus" "$dir/crashes"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/" "$dir/corpus" "tests/fuzz/corpus/$target" >"$dir/log" 2>&1 &&
    echo 0 >"$dir/status" || echo $? >"$dir/status"
}

echo "Fuzzing ${targets[*]} for $seconds s each, $parallel at a time; scratch: $scratch"
running=0
for target in "${targets[@]}"; do
  if ((running >= parallel)); then
    wait -n
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
  dir=$scratch/$target
  status=$(cat "$dir/status")
  runs=$(grep -m1 '^stat::number_of_executed_units:' "$dir/log" | awk '{print $2}' || true)
  done_line=$(grep -m1 '^Done ' "$dir/log" || true)
  crashes=$(find "$dir/crashes" -type f | wc -l)
  printf '%-24s runs: %-12s %s  new corpus entries: %s  crashes: %s  exit: %s\n' \
    "$target" "${runs:-?}" "${done_line:+($done_line)}" "$(find "$dir/corpus" -type f | wc -l)" "$crashes" "$status"
  if ((status != 0 || crashes > 0)); then
    failed=1
    echo "  see $dir/log and $dir/crashes/" >&2
  fi
done
exit "$failed"
