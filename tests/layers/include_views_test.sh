#!/usr/bin/env bash
# Each library of src/ finds the headers of the layers it may use and no other: a file of
# FROM that includes a header of TO is preprocessed with FROM's include directories, as the
# build gives them. Arguments: the compiler, the source tree, then FOLDER=DIR:DIR... for
# each library.
set -euo pipefail
cxx=$1
src=$2
shift 2
declare -A dirs
for arg in "$@"; do dirs[${arg%%=*}]=${arg#*=}; done
failures=0

# expect FROM TO found|missing
expect() {
  local from=$1 to=$2 outcome=$3 header flags=() out rc=0
  header=$(cd "$src" && ls "$to"/*.h | LC_ALL=C sort | head -1)
  IFS=: read -ra list <<<"${dirs[$from]}"
  for d in "${list[@]}"; do flags+=("-I$d"); done
  out=$(printf '#include "%s"\n' "$header" | "$cxx" -std=c++20 -E -x c++ "${flags[@]}" - 2>&1 >/dev/null) || rc=$?
  if [ "$outcome" = found ] && [ $rc -ne 0 ]; then
    echo "FAIL $from cannot include $header:"
    echo "$out" | head -5
    failures=$((failures + 1))
  elif [ "$outcome" = missing ] && { [ $rc -eq 0 ] || ! grep -qE "$header.*(No such file|not found)" <<<"$out"; }; then
    echo "FAIL $from includes $header (status $rc):"
    echo "$out" | head -5
    failures=$((failures + 1))
  fi
}

# Down a layer, and sideways where the build states it.
expect session seams found
expect data chips found
expect link data found
expect app link found
expect qt app found
expect records session found
expect gui records found
# Up a layer, sideways against the stated direction, and between the Qt libraries.
expect base session missing
expect session chips missing
expect chips data missing
expect data link missing
expect data app missing
expect app qt missing
expect qt records missing
expect records qt missing
expect records gui missing
expect cli gui missing

if [ $failures -ne 0 ]; then exit 1; fi
echo "every case as expected"
