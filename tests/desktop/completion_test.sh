#!/usr/bin/env bash
# nxcli's bash completion, word by word as a user presses Tab: each case the words typed
# (the last one being completed) and what must be offered, or '-' for nothing.
# Usage: completion_test.sh NXCLI COMPLETION_FILE
set -uo pipefail
nxcli=$1
source "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch image.bin image.hex other.txt

failed=0
check() {
  local want=$1
  shift
  COMP_WORDS=("$nxcli" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _nxcli
  local got="${COMPREPLY[*]}"
  [[ -z $got ]] && got=-
  if [[ $got != "$want" ]]; then
    echo "nxcli $*<Tab>: offered '$got', expected '$want'"
    failed=1
  fi
}

check "auto" au
check "project-load project-save program" pro
check "list-chips list-ports" list
check "W25x40xx" chip W25x4
check "EnEraseChk" chip W25x40xx set EnEr
check "image.bin image.hex" chip W25x40xx load ima
check "image.bin image.hex" save ima
check "-" set EnEraseChk ""
check "--json" --js
check "1 2" --units ""
check "erase" --demo --json chip W25x40xx era
check "-" address-write 0x10 ""

# Every step the help lists is offered on an empty word.
all=$(check_all() { COMP_WORDS=("$nxcli" ""); COMP_CWORD=1; _nxcli; echo "${COMPREPLY[*]}"; }; check_all)
for step in $("$nxcli" --help | awk '/^Steps:/ {p = 1; next} /^$/ {p = 0} p && /^  [a-z]/ {print $1}'); do
  [[ " $all " == *" $step "* ]] || { echo "step $step not offered"; failed=1; }
done
exit $failed
