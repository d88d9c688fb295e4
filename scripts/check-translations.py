#!/usr/bin/env python3
"""Fails on a catalogue entry that is unfinished, missing from the catalogue or whose
translation does not keep its source's placeholders, in number, kind and order."""
import re
import sys
import xml.etree.ElementTree as ET

PRINTF = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t)?[diouxXcsfeEgGp])")
QT_ARG = re.compile(r"%\d+")


def placeholders(text):
    return [m.group(0) for m in PRINTF.finditer(text)], sorted(QT_ARG.findall(text))


def main(path):
    faults = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            tr = message.find("translation")
            kind = tr.get("type") if tr is not None else "missing"
            text = (tr.text or "") if tr is not None else ""
            where = f"{name}: {source!r}"
            if kind in ("unfinished", "missing") or not text:
                faults.append(f"{where}: not translated")
            elif kind in ("vanished", "obsolete"):
                faults.append(f"{where}: no longer in the code")
            elif placeholders(source) != placeholders(text):
                faults.append(f"{where}: the translation {text!r} changes the placeholders")
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
