#!/usr/bin/env bash
# Writes elenco.xlsx, the album checklist of the collection window's tests, with LibreOffice
# Calc (headless) from the table below. The file is committed, so the tests need no
# LibreOffice; run this only to change it.
set -euo pipefail
cd "$(dirname "$0")"
out=$(mktemp -d)
export HOME="$out/home"
cat > "$out/elenco.csv" <<'TABLE'
Numero;Giocatore;Squadra;Nazione;Ruolo
1;Lautaro Martínez;Inter;Argentina;Attaccante
2;Nicolò Barella;Inter;Italia;Centrocampista
3;Rafael Leão;Milan;Portogallo;Attaccante
4;Mike Maignan;Milan;Francia;Portiere
5;Dušan Vlahović;Juventus;Serbia;Attaccante
6;Federico Chiesa;Juventus;Italia;Attaccante
X1;Scudetto;Inter;Italia;
X2;Coppa Italia;Juventus;Italia;
TABLE
# Separator ';', quote '"', UTF-8, from the first line.
soffice --headless --infilter='CSV:59,34,76,1' --convert-to xlsx --outdir "$out" "$out/elenco.csv" >/dev/null
cp "$out/elenco.xlsx" .
rm -rf "$out"
