#!/usr/bin/env bash
# CI fuzzing: builds the libFuzzer targets with clang and runs each for a bounded time on a copy of its seed corpus.
#
#   FUZZ_SECONDS  seconds per target (default 60)
#   FUZZ_TARGETS  the targets to run (default all four)
#   JOBS          parallel build jobs (default the number of cores)
#
# The targets run one after the other, each in one process, so a two-core machine
# keeps a core free for the system. Exits non-zero when a target crashes, breaks a
# property, times out or runs out of memory; the input that did it is kept in
# build-fuzz/fuzz-artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=build-fuzz
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_TARGETS=${FUZZ_TARGETS:-"fuzz_strtofloat fuzz_parseresistance fuzz_formatfixed4 fuzz_keyfilters fuzz_resistancevalue"}
JOBS=${JOBS:-$(nproc)}

case $FUZZ_SECONDS in
    '' | *[!0-9]*) echo "FUZZ_SECONDS must be a whole number of seconds, not '$FUZZ_SECONDS'" >&2; exit 2 ;;
esac

# A build directory configured with another compiler cannot be switched to clang in place.
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$BUILD/CMakeCache.txt"; then
    echo "== $BUILD was configured with another compiler; starting it afresh"
    rm -rf "$BUILD"
fi

echo "== configure $BUILD"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja \
    -DDIVIDRA_BUILD_GUI=OFF -DDIVIDRA_BUILD_TESTS=OFF -DDIVIDRA_BUILD_BENCH=OFF -DDIVIDRA_FUZZ=ON
echo "== build"
cmake --build "$BUILD" -j "$JOBS" --target $FUZZ_TARGETS

# Abort on the first report of either sanitizer, with a stack, so that libFuzzer keeps the input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}

corpora=$BUILD/fuzz-corpus
artifacts=$BUILD/fuzz-artifacts
logs=$BUILD/fuzz-logs
mkdir -p "$corpora" "$artifacts" "$logs"

failed=()
summary=()
for target in $FUZZ_TARGETS; do
    binary=$BUILD/fuzz/$target
    seeds=fuzz/corpus/$target
    corpus=$corpora/$target
    log=$logs/$target.log

    # A fresh copy each run: libFuzzer adds the inputs it finds to its corpus directory,
    # and the seeds in the repository stay as they are.
    rm -rf "$corpus"
    mkdir -p "$corpus"
    if [ -d "$seeds" ]; then
        cp -R "$seeds/." "$corpus/"
    fi
    rm -rf "${artifacts:?}/$target"
    mkdir -p "$artifacts/$target"

    args=(-max_total_time="$FUZZ_SECONDS" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$artifacts/$target/")
    case $target in
        fuzz_strtofloat | fuzz_parseresistance) args+=(-dict=fuzz/dict/number.dict) ;;
    esac

    echo "== $target: $FUZZ_SECONDS s"
    status=0
    "$binary" "${args[@]}" "$corpus" >"$log" 2>&1 || status=$?

    done_line=$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "$log" | tail -n 1 || true)
    if [ "$status" -ne 0 ] || [ -z "$done_line" ]; then
        echo "!! $target failed (exit $status):"
        grep -E -A1 '^\*\*\* property violated|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" \
            | head -n 20 || true
        echo "!! the end of $log:"
        tail -n 40 "$log"
        for crash in "$artifacts/$target"/*; do
            [ -f "$crash" ] || continue
            echo "!! input kept in $crash:"
            od -A d -t x1z -v "$crash" | head -n 20
        done
        failed+=("$target")
        summary+=("$(printf '%-22s FAILED (exit %s)' "$target" "$status")")
    else
        runs=$(sed -E 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\1/' <<<"$done_line")
        seconds=$(sed -E 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\2/' <<<"$done_line")
        units=$(find "$corpus" -type f | wc -l)
        summary+=("$(printf '%-22s %12s runs in %4s s, corpus %s inputs' "$target" "$runs" "$seconds" "$units")")
    fi
done

echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
if [ "${#failed[@]}" -ne 0 ]; then
    echo "!! failed: ${failed[*]}"
    exit 1
fi
