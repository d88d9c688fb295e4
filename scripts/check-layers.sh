#!/usr/bin/env bash
# Fails when an include in src/ points up a layer, or sideways into a cycle between folders
# of one layer; when a folder declares a routine that only a higher folder defines (a call
# up that no include shows); or when a folder's code lives in another folder's namespace.
# Names each offence. The build already fails on an include or a call up in what it compiles
# (src/CMakeLists.txt); this check also reads the headers no source includes, declarations
# nothing calls yet and the namespaces, which the build does not see, and the sideways
# cycles, which static libraries linking each other would allow. --picture prints which
# folder includes which. NX_LAYERS_ROOT checks another tree (the check's own test plants
# offences in one).
set -euo pipefail
cd "${NX_LAYERS_ROOT:-$(dirname "$0")/..}"

# Rank of each folder of src/: an include may point only to a lower rank, or to a folder of
# the same rank as long as no cycle forms.
ranks="base=0 seams=1 session=2 link=3 chips=3 data=3 app=4 qt=5 records=5 gui=6 cli=6"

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

# Free routines are written at column 0 inside their namespace: a declaration ends with ';',
# a definition opens a body. Each folder's code is in namespace nx::FOLDER; another folder's
# namespace may only be opened to name its types ahead (struct X; / class X;).
awk -v ranks="$ranks" '
function folder_of(path,   parts) { split(path, parts, "/"); return parts[2] }
BEGIN {
  n = split(ranks, pairs, " ")
  for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] + 0 }
  bad = 0
}
FNR == 1 { from = folder_of(FILENAME); pending = ""; ahead = "" }
ahead != "" {
  if ($0 ~ /^[ \t]*(struct|class)[ \t]+[A-Za-z_][A-Za-z0-9_]*;[ \t]*$/) next
  if ($0 ~ /^}/) { ahead = ""; next }
  print "check-layers: in another folder\x27s namespace: " ahead
  bad = 1
  ahead = ""
}
/^namespace nx::[a-z_]+/ {
  ns = $0
  sub(/^namespace nx::/, "", ns)
  sub(/[^a-z_].*/, "", ns)
  if (ns != from) ahead = FILENAME ":" FNR ": nx::" ns " in src/" from
  next
}
pending != "" {
  pending = pending " " $0
  if ($0 ~ /;[ \t]*$/ || $0 ~ /{[ \t]*$/) { settle(); }
  next
}
/^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&]+[A-Za-z_][A-Za-z0-9_]*\(/ {
  if ($0 ~ /^(namespace|using|struct|class|enum|template|inline|constexpr|static_assert|return|typedef|extern "C")/) next
  pending = $0
  where = FILENAME ":" FNR
  if ($0 ~ /;[ \t]*$/ || $0 ~ /{[ \t]*$/) settle()
}
function settle(   name) {
  name = pending
  sub(/\(.*/, "", name)
  sub(/.*[ *&:]/, "", name)
  if (pending ~ /{[ \t]*$/ || pending ~ /\)[ \t]*(const[ \t]*)?{/) {
    defined[name, from] = 1
    definer[name] = definer[name] " " from
  } else if (pending ~ /\);[ \t]*$/) {
    ndecl++
    decl_name[ndecl] = name
    decl_from[ndecl] = from
    decl_where[ndecl] = where
  }
  pending = ""
}
END {
  for (i = 1; i <= ndecl; i++) {
    name = decl_name[i]
    f = decl_from[i]
    if ((name, f) in defined) continue
    m = split(definer[name], owners, " ")
    for (j = 1; j <= m; j++) {
      if ((owners[j] in rank) && (f in rank) && rank[owners[j]] > rank[f]) {
        print "check-layers: declared below, defined only above: " decl_where[i] ": " name " (src/" owners[j] ")"
        bad = 1
        break
      }
    }
  }
  if (bad) exit 1
}
' $files
