#!/usr/bin/env bash
# Writes the table of carte.fods again with spreadsheet writers other than LibreOffice, as
# Debian packages them, for the import tests: Python's openpyxl and XlsxWriter (the Python
# form of libxlsxwriter) write .xlsx files from write-with-python.py, and Gnumeric's ssconvert
# saves carte.ods as .xlsx, .ods and .xls. The files are committed, so the tests need none of
# these programs; run this only to change them, after
#   apt-get install python3-openpyxl python3-xlsxwriter gnumeric
set -euo pipefail
cd "$(dirname "$0")"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export HOME="$out/home"
/usr/bin/python3 write-with-python.py "$out"
ssconvert --export-type=Gnumeric_Excel:xlsx2 carte.ods "$out/carte-gnumeric.xlsx" 2>/dev/null
ssconvert --export-type=Gnumeric_OpenCalc:odf carte.ods "$out/carte-gnumeric.ods" 2>/dev/null
ssconvert --export-type=Gnumeric_Excel:excel_biff8 carte.ods "$out/carte-gnumeric.xls" 2>/dev/null
cp "$out"/carte-openpyxl.xlsx "$out"/carte-xlsxwriter.xlsx "$out"/carte-gnumeric.xlsx \
    "$out"/carte-gnumeric.ods "$out"/carte-gnumeric.xls .
