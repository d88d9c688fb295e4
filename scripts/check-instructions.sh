#!/usr/bin/env bash
# Counts, under callgrind, the instructions of the work in bench/instruction_guard.cpp and
# fails when a count exceeds its budget in bench/instruction-budgets.txt by more than the
# margin that file states. Counts, unlike times, do not change with the machine's load.
# Needs the default build (build/, or BUILD=DIR) and valgrind. --update writes the counts
# measured now as the new budgets, keeping each line's note. NX_BUDGETS names another
# budgets file (the check's own test uses one).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
guard=$build/bench/instruction_guard
budgets=${NX_BUDGETS:-bench/instruction-budgets.txt}
if ! command -v valgrind >/dev/null; then
  echo "check-instructions: valgrind is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if [ ! -x "$guard" ]; then
  echo "check-instructions: $guard is missing: bash scripts/build.sh default instruction_guard" >&2
  exit 1
fi
margin=$(awk '$1 == "margin" {sub("%", "", $2); print $2}' "$budgets")
if [ -z "$margin" ]; then
  echo "check-instructions: $budgets states no margin" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
: >"$work/counts"
while read -r name budget _; do
  case "$name" in '' | '#'* | margin) continue ;; esac
  if ! valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/$name.out" \
    "$guard" "$name" >"$work/$name.log" 2>&1; then
    cat "$work/$name.log" >&2
    echo "check-instructions: $name: the run failed" >&2
    status=1
    continue
  fi
  count=$(awk '$1 == "totals:" {print $2}' "$work/$name.out")
  echo "$name $count" >>"$work/counts"
  verdict=$(awk -v c="$count" -v b="$budget" -v m="$margin" 'BEGIN {
    r = c / b
    v = r > 1 + m / 100 ? "OVER" : r < 1 - 2 * m / 100 ? "well under, the budget may be lowered" : "ok"
    printf "%s (%.3f of the budget)", v, r }')
  printf '%-6s %12d instructions, budget %12d: %s\n' "$name" "$count" "$budget" "$verdict"
  case "$verdict" in OVER*) status=1 ;; esac
done <"$budgets"

if [ "${1:-}" = "--update" ]; then
  awk 'NR == FNR {count[$1] = $2; next}
    ($1 in count) {line = $0; sub(/^[^ ]+ +[0-9]+/, "", line); printf "%-6s %10d%s\n", $1, count[$1], line; next}
    {print}' "$work/counts" "$budgets" >"$work/new"
  cp "$work/new" "$budgets"
  echo "check-instructions: budgets written to $budgets"
  exit 0
fi
if [ $status -ne 0 ]; then
  echo "check-instructions: a count is more than ${margin}% over its budget ($budgets)" >&2
fi
exit $status
