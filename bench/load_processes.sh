#!/usr/bin/env bash
# The text loaders as whole processes beside their peers, in one run on two pinned cores:
# nxcli loading a 64 MiB image as Intel HEX, S-records and TI-TXT against objcopy (HEX,
# S-records) and srec_cat (TI-TXT) converting the same file to a binary image; and the
# parts of nxcli's own fixed cost: bare process start and exit (--version), start-up with
# a 64 MiB chip chosen (Qt, the port search, the 136 MB buffer), and a binary load (the
# buffer written and summed without any text). Medians and spread of RUNS runs (default 15).
#   bash scripts/build.sh default nxcli make_record_files && bash bench/load_processes.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
runs=${RUNS:-15}
cli=$build/src/cli/nxcli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_record_files" "$work" 64
cd "$work"
nx="$cli chip GD25B512ME set CheckBoxLog 0"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)   commit: $(git -C "$root" rev-parse --short HEAD)"
taskset -c "${NX_BENCH_CPUS:-0,1}" hyperfine -N --warmup 2 --runs "$runs" --export-json times.json \
  -n "nxcli --version" "$cli --version" \
  -n "nxcli start-up" "$nx" \
  -n "nxcli load .bin" "$nx load image.bin" \
  -n "nxcli load .hex" "$nx load image.hex" \
  -n "objcopy -I ihex" "objcopy -I ihex -O binary image.hex out.bin" \
  -n "nxcli load .s37" "$nx load image.s37" \
  -n "objcopy -I srec" "objcopy -I srec -O binary image.s37 out.bin" \
  -n "nxcli load .txt" "$nx load image.txt" \
  -n "srec_cat -ti_txt" "srec_cat image.txt -ti_txt -o out.bin -binary" >/dev/null
python3 - times.json <<'PY'
import json, sys
rs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ms = lambda v: "%7.1f" % (v * 1000)
print("%-18s %9s %9s %9s %9s %9s" % ("", "median", "min", "max", "user", "system"))
for name, r in rs.items():
    print("%-18s %s ms %s ms %s ms %s ms %s ms" % (name, ms(r["median"]), ms(r["min"]), ms(r["max"]), ms(r["user"]), ms(r["system"])))
for ours, peer in [("nxcli load .hex", "objcopy -I ihex"), ("nxcli load .s37", "objcopy -I srec"), ("nxcli load .txt", "srec_cat -ti_txt")]:
    print("%s: %.1fx faster than %s (medians)" % (ours, rs[peer]["median"] / rs[ours]["median"], peer))
PY
