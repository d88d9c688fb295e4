#!/usr/bin/env bash
# Resident memory of the window and of nxcli: the window's VmRSS once it has stood idle for
# a while in demo mode, and nxcli's peak (time's maximum resident set) for a run that only
# chooses a chip, and for runs that load a 512 KB and a 16 MB binary. Arguments: the nxprog
# and nxcli to measure (default: this build's), then the nxsim they use.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
nxprog=${1:-$root/build/src/gui/nxprog}
nxcli=${2:-$root/build/src/cli/nxcli}
export NXSIM=${3:-$root/build/sim/nxsim}
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 512K /dev/urandom > 512k.bin
head -c 16M /dev/urandom > 16m.bin

"$nxprog" --demo >/dev/null 2>&1 &
pid=$!
sleep 4
echo "window idle: $(grep VmRSS /proc/$pid/status)"
kill -TERM $pid
wait $pid || true

peak() { /usr/bin/time -f %M "$nxcli" --demo "$@" 2>&1 >/dev/null | tail -1; }
echo "nxcli chip W25x128xx: $(peak chip W25x128xx) kB peak"
echo "nxcli chip W25x128xx load 512k.bin: $(peak chip W25x128xx load 512k.bin) kB peak"
echo "nxcli chip W25x128xx load 16m.bin: $(peak chip W25x128xx load 16m.bin) kB peak"
