#!/usr/bin/env bash
# A production record of ROWS rows (default 1,000,000) for the record benchmarks, as the
# station's own file DIR/ProductionRecords.db: the schema made by nxcli itself (so that it
# is the program's own), then rows made by sqlite3 over two stations, both channels, four
# chips, every operation, with NULLs where a row has no code, sum or serial number, Chinese
# messages and texts that CSV must quote or defuse.
#   bash bench/make-records-db.sh DIR [ROWS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
dir=$(realpath -m "${1:?usage: make-records-db.sh DIR [ROWS]}")
rows=${2:-1000000}
out=$dir/ProductionRecords.db
mkdir -p "$dir"
rm -f "$out"
# Settings of a throw-away home: no record kept elsewhere is chosen.
conf=$(mktemp -d)
trap 'rm -rf "$conf"' EXIT
# One blank check on the demo units makes the file; its rows go again.
(cd "$dir" && NXSIM=${NXSIM:-$build/sim/nxsim} XDG_CONFIG_HOME=$conf \
  "$build/src/cli/nxcli" --demo chip W25x40xx blank >/dev/null)
sqlite3 "$out" 'DELETE FROM production_rows; DELETE FROM yield_daily;'
sqlite3 "$out" >/dev/null <<SQL
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $rows)
INSERT INTO production_rows (row_uid, time_utc, station, channel, port, programmer, chip,
  family, operation, result, result_code, message, data_source, data_sum, data_check,
  serial_number, bytes, duration_ms, offline)
SELECT printf('bench-%08d', i),
  strftime('%Y-%m-%dT%H:%M:%S', 1798761600 + i * 7, 'unixepoch') || printf('.%03dZ', i % 1000),
  CASE i % 2 WHEN 0 THEN 'station-a' ELSE 'station-b' END,
  1 + (i / 2) % 2,
  CASE (i / 2) % 2 WHEN 0 THEN '/dev/ttyUSB0' ELSE '/dev/ttyUSB1' END,
  'VarnixNX-Plus V3.05',
  CASE i % 4 WHEN 0 THEN 'W25x40xx' WHEN 1 THEN 'AT24C02' WHEN 2 THEN 'MX25L6405'
    ELSE 'AT45DB041' END,
  CASE i % 4 WHEN 0 THEN 1 WHEN 1 THEN 160 WHEN 2 THEN 3 ELSE 32 END,
  CASE i % 5 WHEN 0 THEN 'auto' WHEN 1 THEN 'program' WHEN 2 THEN 'verify'
    WHEN 3 THEN 'erase' ELSE 'off-line result' END,
  CASE WHEN i % 23 = 0 THEN 'NG' ELSE 'OK' END,
  CASE WHEN i % 23 = 0 THEN 52 WHEN i % 3 = 0 THEN NULL ELSE 0 END,
  CASE WHEN i % 23 = 0 THEN '校验错误！' WHEN i % 101 = 0 THEN 'note, with "quotes"'
    WHEN i % 103 = 0 THEN '=SUM(A1)' ELSE '操作成功！' END,
  CASE i % 3 WHEN 0 THEN 'image.bin' WHEN 1 THEN 'D:\fw\main, rev 2.hex' ELSE '' END,
  CASE WHEN i % 7 = 0 THEN NULL ELSE (i * 2654435761) % 4294967296 END,
  CASE WHEN i % 7 = 0 THEN NULL ELSE (i * 40503) % 65536 END,
  CASE WHEN i % 5 < 2 THEN 4096 + i ELSE NULL END,
  524288, 1500 + i % 997, CASE WHEN i % 5 = 4 THEN 1 ELSE 0 END
FROM n;
COMMIT;
SQL
echo "$out: $(sqlite3 "$out" 'SELECT COUNT(*) FROM production_rows') rows"
