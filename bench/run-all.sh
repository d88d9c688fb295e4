#!/usr/bin/env bash
# Every benchmark of bench/RESULTS.md, with its peers, in one run at one commit, so that no
# figure in the table is older than the others. Output: one file per benchmark in OUTDIR
# (default bench-out-COMMIT), beside the commit, the date and the load average at each start.
#   bash bench/run-all.sh [OUTDIR]      NX_BENCH_CPUS=0,1 pins the runs (default: cores 0 and 1)
#   NX_BENCH_ONLY='data codec' runs only those parts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
commit=$(git rev-parse --short HEAD)
out=${1:-$root/bench-out-$commit}
cpus=${NX_BENCH_CPUS:-0,1}
export NX_BENCH_CPUS=$cpus
only=${NX_BENCH_ONLY:-}
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
bash scripts/build.sh default bench nxcli nxsim nxprog >/dev/null

reps=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
b=build/bench
pin() { taskset -c "$cpus" "$@"; }

part() {
  local name=$1
  shift
  if [ -n "$only" ] && [[ " $only " != *" $name "* ]]; then return 0; fi
  {
    echo "# $name at $commit, $(date -u +%FT%TZ), load $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "# $*"
  } >"$out/$name.txt"
  echo "== $name"
  pin "$@" >>"$out/$name.txt" 2>&1 || echo "# FAILED with status $?" >>"$out/$name.txt"
  echo "# end load $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/$name.txt"
}

part protocol "$b/protocol_bench" "${reps[@]}"
part codec "$b/codec_bench" "${reps[@]}" --benchmark_enable_random_interleaving=true
part compare "$b/compare_bench" "${reps[@]}"
part chips "$b/chips_bench" "${reps[@]}"
part chips_gui "$b/chips_gui_bench" "${reps[@]}"
part data "$b/data_bench" "${reps[@]}"
part data_gui "$b/data_gui_bench" "${reps[@]}"
part startup_fill "$b/startup_bench" "${reps[@]}"
part startup bash bench/startup.sh
part project env TMPDIR=/dev/shm "$b/project_bench" "${reps[@]}"
part job env TMPDIR=/dev/shm "$b/job_bench" "${reps[@]}"
part memory "$b/memory_bench"
part records "$b/records_bench" "${reps[@]}"
part records_gui "$b/records_gui_bench" "${reps[@]}"
part cli env RUNS=41 bash bench/cli_run.sh
part transfer_512k "$b/transfer_pty_bench" --benchmark_filter=512K --benchmark_repetitions=10 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
part transfer_4m "$b/transfer_pty_bench" --benchmark_filter=4M --benchmark_repetitions=3
part window "$b/window_pty_bench"
for f in bench/*.sh; do
  case $(basename "$f") in
    run-all.sh | startup.sh | cli_run.sh | make-*.sh) ;;
    *) part "$(basename "$f" .sh)" bash "$f" ;;
  esac
done
echo "figures in $out"
