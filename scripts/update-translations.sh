#!/usr/bin/env bash
# Brings the English catalogue up to the texts in the code: new texts come in unfinished,
# texts no longer in the code go. Translate the unfinished ones (Qt Linguist, or by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
"$lupdate" -silent -no-obsolete -locations none -tr-function-alias QT_TRANSLATE_NOOP+=NX_TR \
  -target-language en src -ts "${1:-translations/nxprog_en.ts}"
