#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan/UBSan and runs each one
# from its seed corpus for a short time.
# Usage: scripts/fuzz.sh [seconds per target] [target names...]   (default: every target)
# Inputs that crash or time out are kept in build-fuzz/findings/NAME/ for a corpus entry and a test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
only=("$@")

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNX_FUZZ=ON -DNX_BUILD_GUI=OFF -DNX_BUILD_TESTS=OFF -DNX_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz

status=0
for target in build-fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  if ((${#only[@]})) && [[ ! " ${only[*]} " =~ " $name " ]]; then continue; fi
  work=$(mktemp -d)
  findings="build-fuzz/findings/$name"
  mkdir -p "$findings"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  echo "fuzzing $name for ${seconds}s"
  # A generous time-out: on a loaded machine the sanitizer's memory release alone has
  # stalled an input for 12 s that runs in milliseconds.
  if ! "$target" -max_total_time="$seconds" -timeout=60 -print_final_stats=0 \
    -artifact_prefix="$findings/" "$work" >"$work.log" 2>&1; then
    tail -n 40 "$work.log"
    echo "finding kept in $findings/"
    status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
