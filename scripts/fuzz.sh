#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, the core under AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz/, and runs each for a bounded time.
#
#     scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# Targets: RecordDecode ArchiveRead Unscramble SettingsFile ValueNormalisation SummaryLines
# ExportDocument CsvImport XlsImport XmlScanner (all when none is named). The seeds in fuzz/corpus/<target> stay as they
# are; what the fuzzer learns goes to build-fuzz/corpus/<target>, and an input that breaks
# something to build-fuzz/findings/<target>/ (rerun one with build-fuzz/fuzz/fuzz_<target> <file>).
# Exits with 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/setup.sh clang libclang-rt-14-dev

seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(RecordDecode ArchiveRead Unscramble SettingsFile ValueNormalisation SummaryLines ExportDocument CsvImport XlsImport XmlScanner)

flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DALBUMERO_FUZZ=ON -DALBUMERO_TESTS=OFF -DALBUMERO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz --parallel 2 --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
# The leaks of system libraries, which are not ours to mend (FreeXL's on a damaged file).
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

found=()
for t in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
    # Records are 3555 bytes: the archive targets need room for a few of them.
    case "$t" in
        ArchiveRead | SummaryLines | ExportDocument | CsvImport) max_len=16384 ;;
        RecordDecode) max_len=3600 ;;
        # An Excel 97-2003 file is a compound file of 512-byte sectors: a small one is 6 KB.
        XlsImport) max_len=32768 ;;
        *) max_len=4096 ;;
    esac
    echo "== $t: $seconds s"
    if ! "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t/" \
        "build-fuzz/corpus/$t" "fuzz/corpus/$t" 2>"build-fuzz/$t.log"; then
        found+=("$t")
    fi
    grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::new_units_added)" "build-fuzz/$t.log" || true
done

if [ ${#found[@]} -gt 0 ]; then
    echo "found something: ${found[*]} (see build-fuzz/<target>.log and build-fuzz/findings/)"
    exit 1
fi
echo "nothing found"
