#!/usr/bin/env bash
# Builds every test program with AddressSanitizer and UndefinedBehaviorSanitizer (the leak
# checker included) in build-sanitize/ and runs the whole suite there. Run as root, the
# suite runs as the unprivileged user "nobody" when the machine allows it, so that the
# tests that need file permissions to hold (read-only files and folders) are not skipped.
#
#     scripts/sanitize.sh            # JOBS=n sets the build's parallel jobs (default 2)
#     scripts/sanitize.sh core/      # only the test programs whose test name begins so
#     SANITIZER=thread scripts/sanitize.sh gui/webcam
#                                    # ThreadSanitizer instead, in build-tsan/ (for the
#                                    # tests whose code runs on more than one thread)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/setup.sh
scripts/setup.sh poppler-utils || echo "warning: poppler-utils not installed; the tests that need it are skipped"

if [ "${SANITIZER:-}" = thread ]; then
    build=build-tsan
    sanitizers=thread
    flags="-fsanitize=thread -fno-omit-frame-pointer"
else
    build=build-sanitize
    sanitizers=address,undefined
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DALBUMERO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" >/dev/null
only="${1:-}"
if [ -n "$only" ]; then
    prefix="test_${only//\//_}"
    mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n "s/^\(${prefix}[a-z]*\): phony\$/\1/p")
    [ ${#targets[@]} -gt 0 ] || { echo "no test program matches $only"; exit 1; }
    cmake --build "$build" --parallel "${JOBS:-2}" --target "${targets[@]}"
else
    cmake --build "$build" --parallel "${JOBS:-2}"
fi

# Every error stops the test program that meets it, which fails its test.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize-leaks.supp:print_suppressions=0"
export TSAN_OPTIONS="second_deadlock_stack=1:suppressions=$root/scripts/sanitize-thread.supp"
# A failing test program ends with the sanitizer's report, not with Qt Test attaching gdb.
export QTEST_DISABLE_STACK_DUMP=1

run=(ctest --test-dir "$build" --output-on-failure)
[ -z "$only" ] || run+=(-R "^$only")
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 &&
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -r "$root/CMakeLists.txt" 2>/dev/null; then
    home="$(mktemp -d)"
    trap 'rm -rf "$home"' EXIT
    mkdir -p "$build/Testing"
    chown -R nobody:nogroup "$home" "$build/Testing"
    echo "running the suite as nobody"
    HOME="$home" TMPDIR=/tmp setpriv --reuid=nobody --regid=nogroup --clear-groups -- "${run[@]}"
else
    "${run[@]}"
fi
