#!/usr/bin/env bash
# clang-tidy (.clang-tidy) on the C++ sources this change touches: those that differ from
# where the branch left origin/main, or, on main itself or with no origin/main (CI's clean
# checkout), from the commit before. With neither (a single-commit clone), nothing is checked.
# Needs build/compile_commands.json (scripts/build.sh default).
set -euo pipefail
cd "$(dirname "$0")/.."

base=""
if mb=$(git merge-base HEAD origin/main 2>/dev/null) && [ "$mb" != "$(git rev-parse HEAD)" ]; then
  base=$mb
elif git rev-parse -q --verify 'HEAD~1^{commit}' >/dev/null; then
  base=HEAD~1
fi
if [ -z "$base" ]; then
  echo "check-tidy: no earlier commit to compare with; nothing to check"
  exit 0
fi

mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- \
  'src/*.cpp' 'sim/*.cpp' 'tests/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp' |
  while read -r f; do
    if grep -qF "\"file\": \"$PWD/$f\"" build/compile_commands.json; then echo "$f"; fi
  done)
if ((${#files[@]} == 0)); then
  echo "check-tidy: no C++ source changed since $base"
  exit 0
fi
echo "check-tidy: ${#files[@]} file(s) changed since $base"
# The tests' precompiled header is gcc's; clang reads the header itself instead.
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
sed -E 's# -Winvalid-pch -include [^ ]*/cmake_pch\.hxx##g' build/compile_commands.json \
  >"$db/compile_commands.json"
printf '%s\n' "${files[@]}" | xargs -n1 -P2 clang-tidy -p "$db" --quiet
