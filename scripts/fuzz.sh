#!/usr/bin/env bash
# Builds the libFuzzer targets (they are part of the sanitizer build, preset asan: clang with
# ASan/UBSan) and runs each one from its seed corpus for a short time.
# Usage: scripts/fuzz.sh [seconds per target] [target names...]   (default: every target)
# Inputs that crash or time out are kept in build-asan/findings/NAME/ for a corpus entry and a test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
only=("$@")

targets=()
for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
bash scripts/build.sh asan "${targets[@]}"

# One target per core at a time: each is single-threaded.
run_one() {
  local target=$1 name work findings
  name=$(basename "$target" _fuzz)
  work=$(mktemp -d)
  findings="build-asan/findings/$name"
  mkdir -p "$findings"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  echo "fuzzing $name for ${seconds}s"
  # A generous time-out: on a loaded machine the sanitizer's memory release alone has
  # stalled an input for 12 s that runs in milliseconds.
  local status=0
  if ! "$target" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" >"$work.log" 2>&1; then
    tail -n 40 "$work.log"
    echo "finding kept in $findings/"
    status=1
  else
    # The rate tells whether the target reaches depth in its time.
    grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work.log" |
      awk -v n="$name" -v s="$seconds" '{print n ": " $2 " inputs, " int($2 / s) " a second"}'
  fi
  rm -rf "$work" "$work.log"
  return $status
}

pids=()
status=0
for target in build-asan/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  if ((${#only[@]})) && [[ ! " ${only[*]} " =~ " $name " ]]; then continue; fi
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
  run_one "$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
