#!/usr/bin/env bash
# `nxcli records` and `nxcli records --csv` over a record of a million rows, beside the
# sqlite3 tool's same query and output, pinned to two cores (taskset -c 0,1), each output
# to /dev/null and to a file; hyperfine's medians and spread (JSON in OUT, default
# /tmp/records-cli).
#   bash bench/records_cli.sh [NXCLI [NXCLI_BEFORE]]   (RUNS=10, ROWS=1000000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
cli=$(realpath "${1:-$build/src/cli/nxcli}")
before=${2:+$(realpath "$2")}
runs=${RUNS:-10}
out=${OUT:-/tmp/records-cli}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/bench/make-records-db.sh" "$work/db" "${ROWS:-1000000}"
cd "$work/db"
export XDG_CONFIG_HOME=$work/conf
db=ProductionRecords.db
# What nxcli prints and exports, as the sqlite3 tool gives it.
print_sql="SELECT time_utc, station, channel, chip, operation, result,
  iif(result_code IS NULL, '', printf('0x%02x', result_code)),
  iif(serial_number IS NULL, '', printf('0x%08x', serial_number)), data_source, message
  FROM production_rows ORDER BY time_utc, id"
csv_sql="SELECT time_utc, station, channel, port, programmer, chip, family, operation, result,
  iif(result_code IS NULL, '', printf('0x%02x', result_code)), message, data_source,
  iif(data_sum IS NULL, '', printf('0x%04x', data_sum)),
  iif(data_check IS NULL, '', printf('0x%04x', data_check)), serial_number, bytes,
  duration_ms, offline, job_id, lot, operator, row_uid FROM production_rows
  ORDER BY time_utc DESC, id DESC"
printf '%s' "$print_sql" >print.sql
printf '%s' "$csv_sql" >csv.sql

cmds=()
names=()
add() { names+=("$1"); cmds+=("$2"); }
for sink in /dev/null "$work/out.txt"; do
  tag=$([ "$sink" = /dev/null ] && echo null || echo file)
  add "sqlite3 print > $tag" "sqlite3 -separator '	' $db < print.sql > $sink"
  add "nxcli records > $tag" "$cli records > $sink"
  [ -n "$before" ] && add "nxcli records (before) > $tag" "$before records > $sink"
done
add "sqlite3 -csv > file" "sqlite3 -csv -header $db < csv.sql > $work/out.csv"
add "nxcli records --csv file" "$cli records --csv $work/out.csv"
[ -n "$before" ] && add "nxcli records --csv file (before)" "$before records --csv $work/out.csv"

args=()
for i in "${!cmds[@]}"; do args+=(-n "${names[$i]}" "${cmds[$i]}"); done
taskset -c "${NX_BENCH_CPUS:-0,1}" hyperfine --warmup 1 --runs "$runs" --export-json "$out/records.json" \
  "${args[@]}" >"$out/hyperfine.txt"
python3 - "$out/records.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    t = sorted(r["times"])
    print(f'{r["command"]:40s} median {r["median"]:.3f} s  min {t[0]:.3f}  max {t[-1]:.3f}  '
          f'stddev {r["stddev"]:.3f}')
PY
