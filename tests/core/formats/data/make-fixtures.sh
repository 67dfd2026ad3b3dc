#!/usr/bin/env bash
# Writes the spreadsheet files of the import tests again with LibreOffice Calc (headless) from
# the flat sources carte.fods, padding.fods and tipi.fods. The files are committed, so the
# tests need no LibreOffice; run this only to change them. carte-protetta.xls, saved with a
# password, needs Debian's python3-uno.
# altri-programmi.xlsx, bomba.xlsx, foto.zip, lettera.docx and lettera.odt were written with
# Python's zipfile, as other programs write them.
set -euo pipefail
cd "$(dirname "$0")"
out=$(mktemp -d)
export HOME="$out/home"
calc() { soffice --headless --convert-to "$1" --outdir "$out/$2" "$PWD/$3" >/dev/null; }
calc xlsx . carte.fods
calc ods . carte.fods
calc xls . carte.fods
calc ods . padding.fods
calc xls tipi tipi.fods
/usr/bin/python3 store-with-password.py carte.fods "$out/carte-protetta.xls" "MS Excel 97" segreto
# Separator, quote, character set (76 UTF-8, 1 Windows-1252, 65535 UTF-16), first line, ...,
# cell contents as shown.
calc 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true' virgola carte.fods
calc 'csv:Text - txt - csv (StarCalc):59,34,1,1,,0,false,true,true' puntoevirgola carte.fods
calc 'csv:Text - txt - csv (StarCalc):9,34,65535,1,,0,false,true,true' tab carte.fods
cp "$out"/carte.xlsx "$out"/carte.ods "$out"/carte.xls "$out"/padding.ods "$out"/tipi/tipi.xls .
cp "$out"/carte-protetta.xls .
cp "$out"/virgola/carte.csv carte-virgola-utf8.csv
cp "$out"/puntoevirgola/carte.csv carte-puntoevirgola-cp1252.csv
cp "$out"/tab/carte.csv carte-tab-utf16.csv
rm -rf "$out"
