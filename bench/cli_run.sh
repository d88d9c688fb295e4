#!/usr/bin/env bash
# nxcli as a script runs it, against two nxsim units on pseudo-terminals (no line-rate
# pacing); each command RUNS times (default 15), interleaved; medians in ms.
#   start-up: nxcli starts, searches, finds both units and exits (list-ports); beside it
#             the bare process start and exit (--version) and the search's own pauses
#             (2 x 50 ms, the device search's sleep after opening each port)
#   Auto:     a 512 KB Auto on both units (W25x40xx), from the command to its end on both
#             channels: by nxcli, read from the times its log lines reach the pipe (the
#             Auto's first line is printed as the command returns, the last "操作成功！"
#             as the reply that ends it has been handled); by core_auto_peer, the same run
#             driven by the core with the same Qt seams, timed inside
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
runs=${RUNS:-15}
cli=$build/src/cli/nxcli
peer=$build/bench/core_auto_peer
work=$(mktemp -d)
sim=
trap '[ -n "$sim" ] && kill "$sim" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
: >sim.txt
"$build/sim/nxsim" --units 2 >sim.txt &
sim=$!
while [ "$(grep -c '^unit ' sim.txt)" -lt 2 ]; do sleep 0.05; done
p1=$(sed -n 's/^unit 1: //p' sim.txt)
p2=$(sed -n 's/^unit 2: //p' sim.txt)
head -c 512K /dev/urandom >image.bin
# Debian's own interpreter: a version manager's wrapper can take longer to start than the
# run it is to time.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)

# Milliseconds from the line holding $1 to the last line holding $2, on standard input.
span() {
  "$python" -c '
import os, sys, time
first, last = sys.argv[1].encode(), sys.argv[2].encode()
t0 = t1 = None
pending = b""
while True:
    chunk = os.read(0, 65536)  # unbuffered: each write of nxcli as it comes
    if not chunk: break
    now = time.monotonic_ns()
    pending += chunk
    *lines, pending = pending.split(b"\n")
    for line in lines:
        if t0 is None and first in line: t0 = now
        if last in line: t1 = now
print("%.1f" % ((t1 - t0) / 1e6))' "$1" "$2"
}
wall() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >out.txt 2>err.txt || { echo "failed: $*"; cat err.txt; exit 1; }
  t1=$(date +%s%N)
  awk -v d=$((t1 - t0)) 'BEGIN {printf "%.1f", d / 1e6}'
}
# CPU seconds (user + system) of one run, in ms: the program's own work, whatever the load.
cpu() {
  /usr/bin/time -f "%U %S" -o cpu.txt "$@" >/dev/null 2>&1 || { echo "failed: $*"; exit 1; }
  awk '{printf "%.0f", ($1 + $2) * 1000}' cpu.txt
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print (NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2}'; }
least() { tr ' ' '\n' | grep -v '^$' | sort -g | head -1; }

ports=(--port "$p1" --port "$p2")
declare -A t
for ((i = 0; i < runs; i++)); do
  t[version]+="$(wall "$cli" --version) "
  t[startup]+="$(wall "$cli" "${ports[@]}" set CheckBoxLog 0 list-ports) "
  t[startup_cpu]+="$(cpu "$cli" "${ports[@]}" set CheckBoxLog 0 list-ports) "
  t[peer_startup]+="$(wall "$peer" "$p1" "$p2" image.bin --no-auto) "
  t[cli_auto]+="$("$cli" "${ports[@]}" set CheckBoxLog 0 chip W25x40xx load image.bin auto 2>/dev/null |
    span "启动自动编程" "C2: 操作成功！") "
  "$peer" "$p1" "$p2" image.bin >out.txt
  t[peer_auto]+="$(sed -n 's/^auto \([0-9.]*\) ms/\1/p' out.txt) "
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)   runs: $runs"
for name in version startup startup_cpu peer_startup cli_auto peer_auto; do
  echo "$name: median $(echo "${t[$name]}" | median) ms, least $(echo "${t[$name]}" | least) ms"
done
for f in median least; do
  awk -v f=$f -v s="$(echo "${t[startup]}" | $f)" -v a="$(echo "${t[cli_auto]}" | $f)" \
    -v p="$(echo "${t[peer_auto]}" | $f)" 'BEGIN {
    printf "%s: start-up beyond the search pauses %.1f ms (target 150); Auto nxcli / peer %.3f (target 1.1)\n", f, s - 100, a / p }'
done
