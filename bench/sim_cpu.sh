#!/usr/bin/env bash
# The CPU time nxsim takes, from its /proc/PID/stat (utime + stime, sampled every 20 ms
# until it ends):
#   auto: a 512 KB Auto on both demo units (nxcli --demo chip W25x40xx load IMG auto), the
#         units' CPU against the run's wall time
#   idle: two units (--line-rate, as in demo mode) for 10 s: with nothing on their ports,
#         with a program holding both ports open without a word, and with a reply held back
#   bash bench/sim_cpu.sh [NXSIM]   (default: the build's nxsim; RUNS=5 Auto runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
sim=$(realpath "${1:-$build/sim/nxsim}")
runs=${RUNS:-5}
cli=$build/src/cli/nxcli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 512K /dev/urandom >img.bin
tick=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }

# Follows PID until it ends; prints its last CPU ticks.
follow() {
  local pid=$1 last=0 t
  while t=$(cpu_ticks "$pid") && [ -n "$t" ]; do
    last=$t
    sleep 0.02
  done
  echo "$last"
}

echo "nxsim: $sim"
for i in $(seq "$runs"); do
  start=$(date +%s.%N)
  NXSIM=$sim "$cli" --demo chip W25x40xx load img.bin auto >/dev/null 2>&1 &
  cli_pid=$!
  child=
  while [ -z "$child" ] && kill -0 "$cli_pid" 2>/dev/null; do
    child=$(pgrep -P "$cli_pid" -x nxsim || true)
  done
  ticks=$( [ -n "$child" ] && follow "$child" || echo 0)
  wait "$cli_pid"
  end=$(date +%s.%N)
  awk -v t="$ticks" -v k="$tick" -v s="$start" -v e="$end" \
    'BEGIN { printf "auto: nxsim cpu %.2f s over %.2f s wall\n", t / k, e - s }'
done

# MODE: none (nothing on the ports), open (a program holds both ports open without a word),
# held (a program has sent the hello frame, and its reply is held back 12 s).
idle() {
  local label=$1 mode=$2 extra=()
  [ "$mode" = held ] && extra=(--slow-rate 1 --slow-ms 12000)
  "$sim" --units 2 --line-rate "${extra[@]}" >sim.txt &
  local pid=$!
  while [ "$(grep -c '^unit ' sim.txt 2>/dev/null)" -lt 2 ]; do sleep 0.05; done
  local holders=()
  if [ "$mode" != none ]; then
    for p in $(sed -n 's/^unit [12]: //p' sim.txt); do
      stty -F "$p" raw -echo
      if [ "$mode" = held ]; then
        (exec 3<>"$p"; printf '\xc0\xa3\xa5\x35\xc0\xff\xff\xff\xff\xff' >&3; sleep 11) &
      else
        sleep 11 <"$p" &
      fi
      holders+=($!)
    done
  fi
  sleep 0.2
  local before after
  before=$(cpu_ticks "$pid")
  sleep 10
  after=$(cpu_ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  for h in "${holders[@]}"; do kill "$h" 2>/dev/null || true; done
  wait 2>/dev/null || true
  awk -v t=$((after - before)) -v k="$tick" -v l="$label" \
    'BEGIN { printf "idle, %s: nxsim cpu %.2f s over 10 s (%.1f %% of a core)\n", l, t / k, t / k * 10 }'
}
idle "no program on its ports" none
idle "ports held open" open
idle "a reply held back" held
