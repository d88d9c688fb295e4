#!/usr/bin/env bash
# The catalogue check on small planted catalogues: each case is one message, whether the
# check must fail, and the words its report must hold.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-translations.py"
failures=0

# expect NAME pass|fail WORDS MESSAGE-XML
expect() {
  local name=$1 outcome=$2 words=$3 message=$4
  local ts
  ts=$(mktemp --suffix=.ts)
  printf '<?xml version="1.0" encoding="utf-8"?>\n<TS version="2.1" language="en">\n<context><name>link</name>\n%s\n</context>\n</TS>\n' \
    "$message" >"$ts"
  local out rc=0
  out=$(python3 "$check" "$ts" 2>&1) || rc=$?
  rm -f "$ts"
  if { [ "$outcome" = pass ] && [ $rc -ne 0 ]; } || { [ "$outcome" = fail ] && [ $rc -eq 0 ]; } ||
    { [ -n "$words" ] && [[ "$out" != *"$words"* ]]; }; then
    echo "FAIL $name: exit $rc, report: $out"
    failures=$((failures + 1))
  fi
}

expect translated pass "" \
  '<message><source>编程器%d已断开（%s）！</source><translation>Programmer%d disconnected (%s)!</translation></message>'
expect unfinished fail "not translated" \
  '<message><source>操作成功！</source><translation type="unfinished"></translation></message>'
expect empty fail "not translated" \
  '<message><source>操作成功！</source><translation></translation></message>'
expect swapped_order fail "changes the placeholders" \
  '<message><source>文件"%s"第%llu行</source><translation>line %llu of "%s"</translation></message>'
expect dropped_one fail "changes the placeholders" \
  '<message><source>编程器%d：%s</source><translation>Programmer: %s</translation></message>'
expect other_width fail "changes the placeholders" \
  '<message><source>0x%.8x</source><translation>0x%x</translation></message>'
expect qt_args_any_order pass "" \
  '<message><source>%1 条记录已导出到 %2</source><translation>to %2: %1 rows</translation></message>'
expect qt_arg_dropped fail "changes the placeholders" \
  '<message><source>%1 条记录已导出到 %2</source><translation>rows exported</translation></message>'

[ $failures -eq 0 ] && echo "all cases pass"
exit $((failures > 0))
