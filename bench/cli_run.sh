#!/usr/bin/env bash
# nxcli as a script runs it, against two nxsim units on pseudo-terminals (no line-rate
# pacing), each command timed RUNS times (default 15), interleaved; medians in ms.
#   start-up: nxcli starts, searches, finds both units and exits (list-ports); beside it the
#             bare process start (--version) and the search's own pauses (2 x 50 ms)
#   Auto:     a 512 KB Auto on both units (W25x40xx) by nxcli, and by core_auto_peer, the
#             same run driven by the core with the same Qt seams; each also without the
#             Auto, so that the difference is the Auto's own time
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
runs=${RUNS:-15}
cli=$build/src/cli/nxcli
peer=$build/bench/core_auto_peer
work=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
"$build/sim/nxsim" --units 2 >sim.txt &
sim=$!
while [ "$(grep -c '^unit ' sim.txt)" -lt 2 ]; do sleep 0.05; done
p1=$(sed -n 's/^unit 1: //p' sim.txt)
p2=$(sed -n 's/^unit 2: //p' sim.txt)
head -c 512K /dev/urandom >image.bin

ports=(--port "$p1" --port "$p2")
declare -A cmd=(
  [cli_version]="$cli --version"
  [cli_startup]="$cli ${ports[*]} set CheckBoxLog 0 list-ports"
  [cli_load]="$cli ${ports[*]} set CheckBoxLog 0 chip W25x40xx load image.bin"
  [cli_auto]="$cli ${ports[*]} set CheckBoxLog 0 chip W25x40xx load image.bin auto"
  [peer_load]="$peer $p1 $p2 image.bin --no-auto"
  [peer_auto]="$peer $p1 $p2 image.bin"
)
order=(cli_version cli_startup cli_load cli_auto peer_load peer_auto)
declare -A times
for ((i = 0; i < runs; i++)); do
  for name in "${order[@]}"; do
    t0=$(date +%s%N)
    ${cmd[$name]} >out.txt 2>err.txt || { echo "$name failed:"; cat err.txt; exit 1; }
    t1=$(date +%s%N)
    times[$name]+="$(((t1 - t0) / 1000)) "
    if [ "$name" = peer_auto ]; then times[peer_auto_inner]+="$(sed -n 's/^auto \([0-9.]*\) ms/\1/p' out.txt) "; fi
  done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; print m}'; }
ms() { awk -v u="$1" 'BEGIN {printf "%.1f", u / 1000}'; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)   runs: $runs"
for name in "${order[@]}"; do
  echo "$name: $(ms "$(echo "${times[$name]}" | median)") ms   (${cmd[$name]})"
done
echo "peer_auto_inner (the Auto alone, measured inside the peer): $(echo "${times[peer_auto_inner]}" | median) ms"
cli_auto=$(echo "${times[cli_auto]}" | median)
cli_load=$(echo "${times[cli_load]}" | median)
peer_auto=$(echo "${times[peer_auto]}" | median)
peer_load=$(echo "${times[peer_load]}" | median)
awk -v a="$cli_auto" -v b="$cli_load" -v c="$peer_auto" -v d="$peer_load" 'BEGIN {
  printf "Auto by nxcli: %.1f ms, by the peer: %.1f ms, ratio %.3f (whole runs: %.3f)\n",
    (a - b) / 1000, (c - d) / 1000, (a - b) / (c - d), a / c }'
awk -v s="${times[cli_startup]}" 'BEGIN {}'
echo "start-up beyond the search's pauses (100 ms): $(ms "$(( $(echo "${times[cli_startup]}" | median | cut -d. -f1) - 100000 ))") ms"
