#!/usr/bin/env bash
# The instruction check against budgets set around the HEX loader's real count: a loader
# that costs more than the margin allows, half as much again or just past it, must fail; one
# within the margin must pass; a budgets file without a margin is refused.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD=${1:?usage: check_instructions_test.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

printf 'margin 10%%\nhex 1 the HEX loader\n' >"$work/measured.txt"
NX_BUDGETS="$work/measured.txt" bash "$root/scripts/check-instructions.sh" --update >/dev/null
count=$(awk '$1 == "hex" {print $2}' "$work/measured.txt")
[ "$count" -gt 1 ] || { echo "no count measured"; exit 1; }

# expect NAME pass|fail WORDS BUDGETS-TEXT
expect() {
  local name=$1 outcome=$2 words=$3 rc=0 out
  printf '%b' "$4" >"$work/budgets.txt"
  out=$(NX_BUDGETS="$work/budgets.txt" bash "$root/scripts/check-instructions.sh" 2>&1) || rc=$?
  if { [ "$outcome" = pass ] && [ $rc -ne 0 ]; } || { [ "$outcome" = fail ] && [ $rc -eq 0 ]; } ||
    [[ "$out" != *"$words"* ]]; then
    echo "FAILED: $name (exit $rc, expected to $outcome with \"$words\"):"
    echo "$out"
    failures=$((failures + 1))
  fi
}

budget() { awk -v c="$count" -v f="$1" 'BEGIN {printf "%d", c / f}'; }
expect "slower by half" fail "OVER" "margin 10%\nhex $(budget 1.5) note\n"
expect "just past the margin" fail "OVER" "margin 10%\nhex $(budget 1.12) note\n"
expect "within the margin" pass "ok" "margin 10%\nhex $(budget 1.08) note\n"
expect "much cheaper" pass "may be lowered" "margin 10%\nhex $(budget 0.7) note\n"
expect "no margin" fail "states no margin" "hex $count note\n"

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "check-instructions: every case as expected"
