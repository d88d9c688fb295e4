#!/usr/bin/env bash
# The English catalogue is complete: every text the code marks is in it, translated, with
# its placeholders intact. A copy is brought up to the code, so the check sees new texts.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp translations/nxprog_en.ts "$work/"
bash scripts/update-translations.sh "$work/nxprog_en.ts"
python3 scripts/check-translations.py "$work/nxprog_en.ts"
echo "translations: complete"
