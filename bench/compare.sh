#!/usr/bin/env bash
# Times the archive-wide work on the same generated cards, side by side: our benchmark
# programs (Release build), sqlite3 on the same cards loaded into a table (criteria as LIKE,
# which folds only A-Z, and the order as COLLATE NOCASE), and the floor of the machine: cat of
# the archive file from the page cache. Prints medians and ratios.
#
#   bench/compare.sh            # 10 000, 100 000 and 300 000 cards, 7 rounds
#   ROUNDS=3 SIZES="100000" bench/compare.sh
#
# Data goes into ALBUMERO_BENCH_DATA (default: albumero-bench in the temporary folder) and is
# reused by later runs; the build into BUILD_DIR (default: build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh sqlite3

build=${BUILD_DIR:-build-bench}
rounds=${ROUNDS:-7}
sizes=${SIZES:-"10000 100000 300000"}
export ALBUMERO_BENCH_DATA=${ALBUMERO_BENCH_DATA:-${TMPDIR:-/tmp}/albumero-bench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DALBUMERO_TESTS=OFF >/dev/null
cmake --build "$build" --parallel 2 --target bench_CoreLists bench_SearchList bench_ExportGrid \
    bench_WindowBesideCore bench_ArchiveListFill bench_StartUp bench_SpreadsheetImport >/dev/null

echo "preparing data in $ALBUMERO_BENCH_DATA ..." >&2
# shellcheck disable=SC2086
"$build/bench/bench_CoreLists" --prepare $sizes >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ns() { date +%s%N; }

# The floor: cat of the archive, already in the page cache.
floor_ms() {
    local file=$1 t0 t1
    cat "$file" >/dev/null
    for _ in $(seq "$rounds"); do
        t0=$(now_ns); cat "$file" >/dev/null; t1=$(now_ns)
        echo $(((t1 - t0) / 1000)) | awk '{ print $1 / 1000 }'
    done | median
}

line="substr(nome || printf('%28s', ''), 1, 28) || '  Squadra: ' || substr(squadra || printf('%24s', ''), 1, 24) \
|| '  Paese: ' || substr(paese || printf('%24s', ''), 1, 24) || '  Anno: ' || substr(anno || '    ', 1, 4) \
|| '  Cod. ' || substr(catalogo || printf('%18s', ''), 1, 18) || '  Valore: € ' || valore"
columns="nome, squadra, paese, serie, disegnatore, sicurezza, fronte, anno, valore, dimensioni, carta, rarita, \
catalogo, periodo, retro, provenienza, data, stato, luogo, note, invendita"

database() {
    local n=$1 db="$ALBUMERO_BENCH_DATA/Carte_$1.db"
    if [ ! -s "$db" ]; then
        sqlite3 "$db" <<SQL
CREATE TABLE cards(pos INTEGER PRIMARY KEY, nome, squadra, paese, serie, fronte, anno, valore, dimensioni, carta,
                   rarita, disegnatore, sicurezza, catalogo, periodo, retro, provenienza, data, stato, luogo, note,
                   invendita);
.import --csv $ALBUMERO_BENCH_DATA/Carte_$n.csv cards
SQL
    fi
    echo "$db"
}

# sqlite3's own timer around the query, the output thrown away; median in ms.
sqlite_ms() {
    local db=$1 mode=$2 query=$3
    cat "$db" >/dev/null
    for _ in $(seq "$rounds"); do
        printf '.mode %s\n.output /dev/null\n.timer on\n%s\n' "$mode" "$query" | sqlite3 "$db" |
            awk '/Run Time/ { print $4 * 1000 }'
    done | median
}

# Our median in ms, from a benchmark program's repetitions.
ours_ms() {
    local program=$1 filter=$2
    "$build/bench/$program" --benchmark_filter="^$filter\$" --benchmark_repetitions="$rounds" \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, -v f="\"${filter}_median\"" '$1 == f { print $3 }'
}

# One process per round for the first window of a fresh process.
first_ms() {
    local filter=$1
    for _ in $(seq "$rounds"); do
        "$build/bench/bench_StartUp" --benchmark_filter="^$filter/" --benchmark_format=csv 2>/dev/null |
            awk -F, -v f="\"$filter/" 'index($1, f) == 1 { print $3 }'
    done | median
}

# dd writing `bytes` bytes to the data folder's disk and syncing them; median in ms.
dd_ms() {
    local bytes=$1 target="$ALBUMERO_BENCH_DATA/dd.out" t0 t1
    for _ in $(seq "$rounds"); do
        t0=$(now_ns)
        dd if=/dev/zero of="$target" bs=1M count="$bytes" iflag=count_bytes conv=fdatasync status=none
        t1=$(now_ns)
        echo $(((t1 - t0) / 1000)) | awk '{ print $1 / 1000 }'
    done | median
    rm -f "$target"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| %-30s | %7s | %9s | %10s | %9s | %11s | %13s |\n' work cards "floor ms" "sqlite3 ms" "ours ms" "ours/floor" "ours/sqlite3"
printf '|%s|\n' "--------------------------------|---------|-----------|------------|-----------|-------------|---------------"
row() {
    printf '| %-30s | %7s | %9s | %10s | %9s | %11s | %13s |\n' "$1" "$2" "$3" "$4" "$5" "$(ratio "$5" "$3")" "$(ratio "$5" "$4")"
}

for n in $sizes; do
    file="$ALBUMERO_BENCH_DATA/Carte_$n.alb"
    db=$(database "$n")
    floor=$(floor_ms "$file")
    row "search, 3 criteria (core)" "$n" "$floor" \
        "$(sqlite_ms "$db" list "SELECT $line FROM cards WHERE nome LIKE '%ma%' AND squadra LIKE '%in%' AND anno LIKE '%19%';")" \
        "$(ours_ms bench_CoreLists "BM_SearchThreeCriteria/$n")"
    row "full sorted list, window" "$n" "$floor" \
        "$(sqlite_ms "$db" list "SELECT $line AS l FROM cards ORDER BY l COLLATE NOCASE;")" \
        "$(ours_ms bench_SearchList "BM_FullListWindow/$n")"
    if [ "$n" = 100000 ] || [ "$n" = 300000 ]; then
        row "for-sale window" "$n" "$floor" \
            "$(sqlite_ms "$db" list "SELECT $line AS l FROM cards WHERE invendita <> 'No' ORDER BY l COLLATE NOCASE;")" \
            "$(ours_ms bench_SearchList "BM_ForSaleWindow/$n")"
    fi
    row "full sorted list (core)" "$n" "$floor" "-" "$(ours_ms bench_CoreLists "BM_FullSortedList/$n")"
    if [ "$n" = 100000 ] || [ "$n" = 300000 ]; then
        row "for-sale list (core)" "$n" "$floor" "-" "$(ours_ms bench_CoreLists "BM_ForSaleSortedList/$n")"
    fi
    row "search window, 3 criteria" "$n" "$floor" \
        "$(sqlite_ms "$db" list "SELECT $line AS l FROM cards WHERE nome LIKE '%ma%' AND squadra LIKE '%in%' AND anno LIKE '%19%' ORDER BY l COLLATE NOCASE;")" \
        "$(ours_ms bench_SearchList "BM_SearchWindowThreeCriteria/$n")"
    row "search, 3 criteria, sorted" "$n" "$floor" "-" "$(ours_ms bench_CoreLists "BM_SearchThreeCriteriaSorted/$n")"
    row "export document (to disk)" "$n" "$floor" \
        "$(sqlite_ms "$db" html "SELECT $columns FROM cards;")" \
        "$(ours_ms bench_CoreLists "BM_ExportDocument/$n")"
    row "export document (in memory)" "$n" "$floor" "-" "$(ours_ms bench_CoreLists "BM_ExportDocumentInMemory/$n")"
    # The floor of a durable export: dd writing as many bytes to the same disk, synced.
    bytes=$(stat -c %s "$ALBUMERO_BENCH_DATA/Zuzavizu_Dararuza.xls")
    echo "dd of the export's $bytes bytes with conv=fdatasync: $(dd_ms "$bytes") ms"
done
if [[ " $sizes " == *" 100000 "* ]]; then
    # The window paints its first cards and reads the album whole beside it: both times.
    "$build/bench/bench_ExportGrid" --benchmark_filter='^BM_OpenExportWindow$' --benchmark_repetitions="$rounds" \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) col[$i] = i; next }
                 $1 == "\"BM_OpenExportWindow_median\"" {
                     printf "export window: open to its first paint %s ms, until its grid holds every card %.1f ms,", $3, $col["\"whole_ms\""] }'
    echo " its grid read alone: $(ours_ms bench_ExportGrid BM_OpenExportModel) ms"
    # A workbook of as many rows read whole, every row checked while it is read.
    echo "workbook read and every row checked: .xlsx with shared strings" \
        "$(ours_ms bench_SpreadsheetImport BM_ReadAndPreview_XlsxSharedStrings/100000/1) ms," \
        "with inline strings $(ours_ms bench_SpreadsheetImport BM_ReadAndPreview_Xlsx/100000/1) ms," \
        ".ods $(ours_ms bench_SpreadsheetImport BM_ReadAndPreview_Ods/100000/1) ms"
    # Each window beside its core work in one process, on the same page cache: the medians of
    # the repetitions' medians.
    echo
    echo "window beside its core, one process, 100000 cards (load $(cut -d' ' -f1-3 /proc/loadavg)):"
    # One program run per window: the CSV's columns are those of its first benchmark, and the
    # export window has a counter of its own.
    for window in SearchThreeCriteria FullSortedList ForSaleSortedList ExportGrid; do
        "$build/bench/bench_WindowBesideCore" --benchmark_filter="^BM_${window}BesideWindow" \
            --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
            awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) col[$i] = i; next }
                     $1 ~ /_median"$/ { name = $1; gsub(/"|\/.*/, "", name)
                         printf "  %-36s core %7.1f ms  window %7.1f ms  window / core %.2f", name,
                             $col["\"core_ms\""], $col["\"window_ms\""], $col["\"window_per_core\""]
                         if ("\"whole_ms\"" in col)
                             printf "  (every card in the window %.1f ms)", $col["\"whole_ms\""]
                         printf "\n" }'
    done
fi

plain=$(first_ms BM_PlainWindowFirst)
ours=$(first_ms BM_PasswordWindowFirst)
echo
echo "start-up to the password window: ours $ours ms, a plain Qt window $plain ms: $(ratio "$ours" "$plain") x plain"
echo "archive list with 10 000 albums: $(ours_ms bench_ArchiveListFill "BM_ShowArchiveList/10000") ms"
