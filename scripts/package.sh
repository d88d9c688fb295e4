#!/usr/bin/env bash
# Builds the Debian package (nxprog, nxcli, nxsim, their man pages, nxcli's completion, the
# desktop entry, icon and metainfo, README and the events' schema) and checks
# it: its file list, its dependencies, and that the programs run from the unpacked tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default nxprog nxcli nxsim man
rm -f build/nxprog_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/nxprog_*.deb)

# Files only, not the folders that hold them.
if ! diff -u packaging/package-files.txt <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort); then
  echo "package: the file list differs from packaging/package-files.txt" >&2
  exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6sql6 libqt6sql6-sqlite qt6-qpa-plugins \
  fonts-noto-cjk; do
  if [[ "$depends" != *"$dep"* ]]; then
    echo "package: Depends lacks $dep: $depends" >&2
    exit 1
  fi
done

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree/root"
"$tree/root/usr/bin/nxcli" --version
if readelf -d "$tree/root/usr/bin/nxcli" | grep -E 'libQt6(Widgets|Gui)'; then
  echo "package: nxcli links a widget module" >&2
  exit 1
fi
# The unpacked nxcli finds the unpacked nxsim for its demo units.
mkdir "$tree/work"
(cd "$tree/work" && "$tree/root/usr/bin/nxcli" --demo set CheckBoxLog 0 list-ports) |
  tee "$tree/ports.txt"
if [ "$(grep -cP '\tchannel [12]\tVarnixNX-Plus' "$tree/ports.txt")" -ne 2 ]; then
  echo "package: the unpacked nxcli --demo did not find two programmers" >&2
  exit 1
fi
# The installed page is the program's own help.
if ! MANWIDTH=100 man -l "$tree/root/usr/share/man/man1/nxcli.1.gz" | grep -q -- '--json'; then
  echo "package: nxcli(1) does not tell nxcli's options" >&2
  exit 1
fi
# Tab completes from the installed file with the installed program.
bash tests/desktop/completion_test.sh "$tree/root/usr/bin/nxcli" \
  "$tree/root/usr/share/bash-completion/completions/nxcli"
appstreamcli validate --no-net "$tree/root/usr/share/metainfo/org.example.nxprog.metainfo.xml"
echo "package checked: $deb"
