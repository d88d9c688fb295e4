#!/usr/bin/env bash
# The man pages as `man` shows them: each names its program, and nxcli's tells every step
# and option its --help tells (the page is made from it).
# Usage: man_pages_test.sh NXCLI PAGE_DIR
set -uo pipefail
nxcli=$1
dir=$2
failed=0
for program in nxprog nxcli nxsim; do
  page=$(MANWIDTH=200 man -l "$dir/$program.1.gz" 2>&1) || { echo "$program.1: man fails"; failed=1; }
  grep -q "^NAME" <<<"$page" && grep -q "^ *$program - " <<<"$page" ||
    { echo "$program.1: no NAME line for $program"; failed=1; }
done
page=$(MANWIDTH=200 man -l "$dir/nxcli.1.gz" 2>&1)
for word in $("$nxcli" --help | awk '/^Steps:/ {p = 1; next} /^$/ {p = 0} p && /^  [a-z]/ {print $1}') \
  --port --units --demo --records --json; do
  grep -qw -- "$word" <<<"$page" || { echo "nxcli.1: does not tell $word"; failed=1; }
done
exit $failed
