#!/usr/bin/env bash
# Builds and runs every test: the normal build and the format, layer, clang-tidy and
# translation checks, then the same tests under AddressSanitizer +
# UndefinedBehaviorSanitizer, then a short run of every fuzz target.
# Options: --quick runs only the normal build's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# As many tests at a time as the machine has cores, at least 2 and at most 8; a
# CTEST_PARALLEL_LEVEL given by the caller (a shared machine) is kept. The tests that hold
# the program to the wall clock run alone whatever the count (tests/e2e/CMakeLists.txt).
if [ -z "${CTEST_PARALLEL_LEVEL:-}" ]; then
  cores=$(nproc)
  export CTEST_PARALLEL_LEVEL=$((cores < 2 ? 2 : cores > 8 ? 8 : cores))
fi

bash scripts/build.sh default
bash scripts/check-format.sh
bash scripts/check-instructions.sh
bash scripts/check-layers.sh
bash scripts/check-tidy.sh
bash scripts/check-translations.sh
ctest --preset default

if [ "${1:-}" = "--quick" ]; then exit 0; fi

bash scripts/build.sh asan
ctest --preset asan

bash scripts/fuzz.sh "${NX_FUZZ_SECONDS:-15}"
echo "all test stages passed"
