#!/usr/bin/env bash
# The build's own hold on the layers, on small trees built with cmake/layers.cmake: a layer
# `low` and a layer `high` that links it; each case is a few files, whether the build must
# fail, and the words its output must hold. Arguments: cmake, the C++ compiler, the generator.
set -euo pipefail
cmake=$1
cxx=$2
generator=$3
module="$(cd "$(dirname "$0")/../.." && pwd)/cmake/layers.cmake"
failures=0

# expect NAME pass|fail WORDS FILE CONTENT...
expect() {
  local name=$1 outcome=$2 words=$3 dir out rc=0
  shift 3
  dir=$(mktemp -d)
  printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(layers CXX)' \
    'add_library(nx_warnings INTERFACE)' "include($module)" \
    'nx_core_layer(low)' 'nx_core_layer(high PUBLIC nx_low)' >"$dir/CMakeLists.txt"
  while [ $# -gt 0 ]; do
    mkdir -p "$dir/src/$(dirname "$1")"
    printf '%b' "$2" >"$dir/src/$1"
    shift 2
  done
  out=$({ "$cmake" -S "$dir" -B "$dir/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" &&
    "$cmake" --build "$dir/build"; } 2>&1) || rc=$?
  rm -rf "$dir"
  if { [ "$outcome" = pass ] && [ $rc -ne 0 ]; } || { [ "$outcome" = fail ] && [ $rc -eq 0 ]; } ||
    [[ "$out" != *"$words"* ]]; then
    echo "FAIL $name: expected $outcome with \"$words\", got status $rc:"
    echo "$out" | tail -15
    failures=$((failures + 1))
  fi
}

low_h='int Low();\n'
low_cpp='#include "low/low.h"\nint Low() { return 1; }\n'

expect "an include and a call down" pass "" \
  low/low.h "$low_h" low/low.cpp "$low_cpp" \
  high/high.cpp '#include "low/low.h"\nint High() { return Low() + 1; }\n'

expect "an include up" fail "high/high.h" \
  low/low.h "$low_h" low/low.cpp '#include "high/high.h"\nint Low() { return 1; }\n' \
  high/high.h 'int High();\n' high/high.cpp 'int High() { return 2; }\n'

expect "a call up that no include shows" fail "undefined reference" \
  low/low.h "$low_h" low/low.cpp 'int High();\nint Low() { return High(); }\n' \
  high/high.cpp 'int High() { return 2; }\n'

if [ $failures -ne 0 ]; then exit 1; fi
echo "every case as expected"
