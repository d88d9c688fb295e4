#!/usr/bin/env bash
# Fails when an include in src/ points up a layer, or sideways into a cycle between folders
# of one layer, naming each such include. --picture prints which folder includes which.
set -euo pipefail
cd "$(dirname "$0")/.."

# Rank of each folder of src/: an include may point only to a lower rank, or to a folder of
# the same rank as long as no cycle forms.
ranks="base=0 link=1 chips=1 data=1 app=2 qt=3 records=3 gui=4 cli=4"

files=$(find src -name '*.h' -o -name '*.cpp' | LC_ALL=C sort)
if [ -z "$files" ]; then
  echo "check-layers: no sources under src/" >&2
  exit 1
fi

awk -v ranks="$ranks" -v picture="${1:-}" '
BEGIN {
  n = split(ranks, pairs, " ")
  for (i = 1; i <= n; i++) {
    split(pairs[i], kv, "=")
    rank[kv[1]] = kv[2] + 0
    order[i] = kv[1]
  }
  nfolders = n
  bad = 0
}
FNR == 1 {
  split(FILENAME, parts, "/")
  from = parts[2]
  if (!(from in rank) && !(from in unranked)) {
    unranked[from] = 1
    printf "check-layers: folder src/%s has no rank; add it to the table in %s\n", from, "scripts/check-layers.sh"
    bad = 1
  }
}
/^[ \t]*#[ \t]*include[ \t]*"[a-z_]+\// {
  s = $0
  sub(/^[^"]*"/, "", s)
  to = s
  sub(/\/.*/, "", to)
  if (to == from || !(to in rank) || !(from in rank)) next
  where = FILENAME ":" FNR ": " from " -> " to " (#include \"" substr(s, 1, index(s, "\"") - 1) "\")"
  if (rank[to] > rank[from]) {
    print "check-layers: points up: " where
    bad = 1
  } else if (rank[to] == rank[from]) {
    side[++nside] = from SUBSEP to SUBSEP where
    reach[from, to] = 1
  }
  edge[from, to] = 1
}
END {
  # Which folder of a layer reaches which, through any chain of sideways includes.
  for (k = 1; k <= nfolders; k++)
    for (i = 1; i <= nfolders; i++)
      for (j = 1; j <= nfolders; j++)
        if (((order[i], order[k]) in reach) && ((order[k], order[j]) in reach))
          reach[order[i], order[j]] = 1
  for (e = 1; e <= nside; e++) {
    split(side[e], f, SUBSEP)
    if ((f[2], f[1]) in reach) {
      print "check-layers: sideways into a cycle: " f[3]
      bad = 1
    }
  }
  if (picture != "") {
    for (i = 1; i <= nfolders; i++) {
      line = ""
      for (j = 1; j <= nfolders; j++)
        if ((order[i], order[j]) in edge) line = line " " order[j]
      printf "%-6s (rank %d) ->%s\n", order[i], rank[order[i]], (line == "" ? " (nothing)" : line)
    }
  }
  if (bad) exit 1
}
' $files
