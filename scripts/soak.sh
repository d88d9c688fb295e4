#!/usr/bin/env bash
# The long production day under faults: the soak test with many cycles through nxcli and
# through the window, its report written to a file (default soak-report.txt).
#   bash scripts/soak.sh [--cli N] [--window N] [--seed S] [--report FILE]
# Defaults: 1000 nxcli cycles, 150 window cycles (above 100, so memory and open files are
# checked), seed 22. A failing day is replayed with the seed its report names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=1000 window=150 seed=22 report=$PWD/soak-report.txt
while [ $# -gt 0 ]; do
  case $1 in
    --cli) cli=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --report) report=$(realpath -m "$2"); shift 2 ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
cd "$root"
bash scripts/build.sh default test_e2e nxsim nxcli nxprog
rm -f "$report"
start=$(date +%s)
status=0
NX_SOAK_CLI_CYCLES=$cli NX_SOAK_WINDOW_CYCLES=$window NX_SOAK_SEED=$seed \
  NX_SOAK_REPORT=$report QT_QPA_PLATFORM=offscreen \
  build/tests/e2e/test_e2e --gtest_filter='Soak*' || status=$?
echo "wall: $(($(date +%s) - start)) s, status $status" | tee -a "$report"
echo "report: $report"
exit $status
