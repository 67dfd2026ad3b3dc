#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# pdftotext reads back the printed summary report; LibreOffice Calc checks that the
# spreadsheet export really opens as a worksheet. The tests skip those checks without them.
scripts/setup.sh
extras=(poppler-utils)
command -v soffice >/dev/null 2>&1 || extras+=(libreoffice-calc-nogui)
scripts/setup.sh "${extras[@]}" || echo "warning: ${extras[*]} not installed; the tests that need them are skipped"
scripts/build.sh
ctest --test-dir build --output-on-failure

# Every fuzz target is built (clang, libFuzzer, ASan and UBSan) and run briefly on its seeds,
# so a target that no longer compiles, or an input that breaks the code at once, fails the run.
scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
