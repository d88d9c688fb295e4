#!/usr/bin/env python3
"""Checks each line of an nxcli --json stream against the events' schema.

Usage: validate_events.py SCHEMA STREAM. Prints each line that fails, with why; status 1 then.
"""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    bad = 0
    with open(sys.argv[2], encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            try:
                event = json.loads(line)
            except json.JSONDecodeError as e:
                print(f"line {number}: not JSON: {e}: {line!r}")
                bad += 1
                continue
            for error in validator.iter_errors(event):
                print(f"line {number}: {error.message}: {line.strip()}")
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
