#!/usr/bin/env bash
# Installs what is missing, then configures and builds with the given preset (default:
# default). Further arguments name the targets to build (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" --target "$@"
else
  cmake --build --preset "$preset"
fi
