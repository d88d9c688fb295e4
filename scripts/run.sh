#!/usr/bin/env bash
# Builds nxprog and nxsim (not the tests and benchmarks) and starts nxprog. Arguments go to
# nxprog (e.g. --port /dev/ttyUSB0).
# Without arguments and without a programmer attached, it starts in demo mode: two
# programmer units in software (nxsim) stand in for the hardware.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default nxprog nxsim
if [ $# -eq 0 ] && ! compgen -G "/dev/serial/by-id/usb-*" >/dev/null; then
  echo "no USB serial port found: starting in demo mode with two simulated programmers"
  set -- --demo
fi
exec build/src/gui/nxprog "$@"
