#!/usr/bin/env bash
# Start-up: process start to the main window shown with the greeting lines in the log,
# the whole data buffer already filled with 0xFF. Runs nxprog offscreen in a scratch directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/src/gui/nxprog}
work=$(mktemp -d)
cd "$work"
export QT_QPA_PLATFORM=offscreen
for i in 1 2 3 4 5 6 7 8 9 10; do "$bin" --exit-when-shown; done
hyperfine --warmup 2 --runs 10 "$bin --exit-when-shown"
rm -rf "$work"
