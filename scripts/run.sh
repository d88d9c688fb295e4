#!/usr/bin/env bash
# Builds nxprog and starts it. Arguments go to nxprog (e.g. --port /dev/ttyUSB0).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
exec build/src/gui/nxprog "$@"
