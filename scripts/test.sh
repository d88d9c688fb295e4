#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, then a short run of every fuzz target.
# Options: --quick runs only the normal build's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

bash scripts/build.sh default
bash scripts/check-format.sh
bash scripts/check-instructions.sh
bash scripts/check-layers.sh
bash scripts/check-translations.sh
ctest --preset default -j2

if [ "${1:-}" = "--quick" ]; then exit 0; fi

bash scripts/build.sh asan
ctest --preset asan -j2

bash scripts/fuzz.sh "${NX_FUZZ_SECONDS:-15}"
echo "all test stages passed"
