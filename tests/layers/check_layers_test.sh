#!/usr/bin/env bash
# The layer check on small planted trees: each case is a few files, whether the check must
# fail, and the words its report must hold.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
failures=0

# plant DIR FILE CONTENT...: pairs of path and text.
plant() {
  local dir=$1
  shift
  while [ $# -gt 0 ]; do
    mkdir -p "$dir/$(dirname "$1")"
    printf '%b' "$2" >"$dir/$1"
    shift 2
  done
}

# expect NAME pass|fail WORDS FILE CONTENT...
expect() {
  local name=$1 outcome=$2 words=$3
  shift 3
  local dir
  dir=$(mktemp -d)
  plant "$dir" "$@"
  local out rc=0
  out=$(NX_LAYERS_ROOT=$dir bash "$check" 2>&1) || rc=$?
  rm -rf "$dir"
  if { [ "$outcome" = pass ] && [ $rc -ne 0 ]; } || { [ "$outcome" = fail ] && [ $rc -eq 0 ]; } ||
    { [ -n "$words" ] && [[ "$out" != *"$words"* ]]; }; then
    echo "FAIL $name: expected $outcome with \"$words\", got status $rc:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

expect "a call down" pass "" \
  src/base/sums.h 'namespace nx::base {\nint Sum(int a);\n}\n' \
  src/base/sums.cpp 'namespace nx::base {\nint Sum(int a) {\n  return a;\n}\n}\n' \
  src/app/use.cpp '#include "base/sums.h"\nnamespace nx::app {\nint Twice(int a) {\n  return base::Sum(a) * 2;\n}\n}\n'

expect "an include up" fail "points up: src/base/sums.h" \
  src/base/sums.h '#include "app/use.h"\nnamespace nx::base {\n}\n' \
  src/app/use.h 'namespace nx::app {\n}\n'

expect "a routine declared below and defined above" fail \
  "declared below, defined only above: src/session/hooks.h:2: Advance (src/app)" \
  src/session/hooks.h 'namespace nx::session {\nvoid Advance(int n);\n}\n' \
  src/app/advance.cpp 'namespace nx::app {\nvoid Advance(int n) {\n}\n}\n'

expect "a declaration over two lines" fail "declared below, defined only above" \
  src/link/hooks.h 'namespace nx::link {\nvoid Advance(int n,\n             int m);\n}\n' \
  src/app/advance.cpp 'namespace nx::app {\nvoid Advance(int n,\n             int m) {\n}\n}\n'

expect "the same name defined in its own folder too" pass "" \
  src/data/open.h 'namespace nx::data {\nbool Open(int n);\n}\n' \
  src/data/open.cpp 'namespace nx::data {\nbool Open(int n) {\n  return n;\n}\n}\n' \
  src/app/open.cpp 'namespace nx::app {\nbool Open(int n) {\n  return n;\n}\n}\n'

expect "code in another folder's namespace" fail \
  "in another folder's namespace: src/base/widgets.h:1: nx::app in src/base" \
  src/base/widgets.h 'namespace nx::app {\nstruct Button {};\n}\n'

expect "a type named ahead in another namespace" pass "" \
  src/qt/timers.h 'namespace nx::session {\nstruct Session;\n}\nnamespace nx::qt {\nclass Timers;\n}\n'

expect "a folder without a rank" fail "folder src/extra has no rank" \
  src/extra/x.h 'namespace nx::extra {\n}\n'

if [ $failures -ne 0 ]; then exit 1; fi
echo "every case as expected"
