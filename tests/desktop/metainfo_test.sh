#!/usr/bin/env bash
# What a software centre reads: the desktop entry and the metainfo pass their validators,
# the metainfo launches that entry, and its newest release is the version that is built.
# Usage: metainfo_test.sh PACKAGING_DIR VERSION
set -uo pipefail
dir=$1
version=$2
failed=0
desktop-file-validate "$dir/nxprog.desktop" || failed=1
appstreamcli validate --no-net --pedantic "$dir/org.example.nxprog.metainfo.xml" || failed=1
grep -q '<launchable type="desktop-id">nxprog.desktop</launchable>' "$dir/org.example.nxprog.metainfo.xml" ||
  { echo "metainfo: does not launch nxprog.desktop"; failed=1; }
newest=$(grep -o '<release version="[^"]*"' "$dir/org.example.nxprog.metainfo.xml" | head -1 | cut -d'"' -f2)
[[ $newest == "$version" ]] || { echo "metainfo: newest release $newest, the build is $version"; failed=1; }
exit $failed
