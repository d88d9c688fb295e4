#!/usr/bin/env python3
"""Turns the output folder of bench/run-all.sh into the figures of bench/RESULTS.md: per part
the command, the commit, the load, and each benchmark's median (Google Benchmark's aggregates)
or the lines a script prints. Usage: bench/summarize.py OUTDIR > figures.md"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__))) + "/"
# A scratch folder a script made for its files; the figures name the file, not the machine.
SCRATCH = re.compile(r"/tmp/tmp\.[A-Za-z0-9]+/(?:db/)?")

NOISE = ("This plugin", "QStandardPaths", "***WARNING***", "Run on (", "CPU Caches", "  L1 ",
         "  L2 ", "  L3 ", "Running ", "Load Average", "-----", "Benchmark  ", "20")


def gbench(lines):
    rows = []
    for line in lines:
        m = re.match(r"^(BM_\S+?)(_median)?\s+([\d.]+ \S+)\s+([\d.]+ \S+)\s+\d+\s*(.*)$", line)
        if not m:
            continue
        name, median, wall, cpu, counters = m.groups()
        if any(name.endswith(s) for s in ("_mean", "_stddev", "_cv")):
            continue
        rows.append((name.replace("/manual_time", "").replace("/iterations:1", ""), wall, cpu,
                     counters.strip()))
    return rows


def main(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        lines = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
        lines = SCRATCH.sub("", lines.replace(ROOT, "")).splitlines()
        head = [l[2:] for l in lines if l.startswith("# ")]
        print(f"### {name[:-4]}\n")
        print(f"{head[0]}; `{head[1]}`; {head[-1]}\n" if len(head) >= 3 else "")
        rows = gbench(lines)
        if rows:
            print("| Benchmark | Wall | CPU | Counters |\n|---|---|---|---|")
            for r in rows:
                print(f"| {r[0]} | {r[1]} | {r[2]} | {r[3]} |")
        else:
            print("```")
            for l in lines:
                if l.startswith("#") or l.startswith(NOISE) or not l.strip():
                    continue
                print(l)
            print("```")
        print()


if __name__ == "__main__":
    main(sys.argv[1])
