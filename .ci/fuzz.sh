#!/usr/bin/env bash
# CI fuzzing: builds the libFuzzer targets with clang and runs each on a copy of its seed corpus until it has made a set number of executions or its time is up.
#
#   FUZZ_RUNS     executions per target (default 10000000); a target stops once its workers have made them
#   FUZZ_SECONDS  the most seconds that a target fuzzes (default 240)
#   FUZZ_TARGETS  the targets to run (default all four)
#   FUZZ_JOBS     fuzzing processes at once (default the number of cores)
#   JOBS          parallel build jobs (default the number of cores)
#
# Every target gets the same share of the processes, at least one: its workers fuzz
# one corpus together and split its executions. A target whose exceptions are dear
# under the address sanitizer makes some 50000 executions a second in one process,
# so a single process would need minutes for its share. Exits non-zero when a target
# crashes, breaks a property, times out or runs out of memory; the input that did it
# is kept in build-fuzz/fuzz-artifacts. A target that its time stops short of
# FUZZ_RUNS is named in the summary.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=build-fuzz
FUZZ_RUNS=${FUZZ_RUNS:-10000000}
FUZZ_SECONDS=${FUZZ_SECONDS:-240}
FUZZ_TARGETS=${FUZZ_TARGETS:-"fuzz_strtofloat fuzz_parseresistance fuzz_formatfixed4 fuzz_keyfilters"}
JOBS=${JOBS:-$(nproc)}
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}

for setting in FUZZ_RUNS FUZZ_SECONDS FUZZ_JOBS; do
    case ${!setting} in
        '' | *[!0-9]* | 0) echo "$setting must be a whole number above 0, not '${!setting}'" >&2; exit 2 ;;
    esac
done

# A build directory configured with another compiler cannot be switched to clang in place.
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$BUILD/CMakeCache.txt"; then
    echo "== $BUILD was configured with another compiler; starting it afresh"
    rm -rf "$BUILD"
fi

echo "== configure $BUILD"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja \
    -DDIVIDRA_BUILD_GUI=OFF -DDIVIDRA_BUILD_TESTS=OFF -DDIVIDRA_BUILD_BENCH=OFF -DDIVIDRA_FUZZ=ON
echo "== build"
read -r -a targets <<<"$FUZZ_TARGETS"
cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}"

# Abort on the first report of either sanitizer, with a stack, so that libFuzzer keeps the input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}

corpora=$BUILD/fuzz-corpus
artifacts=$BUILD/fuzz-artifacts
logs=$BUILD/fuzz-logs
mkdir -p "$corpora" "$artifacts" "$logs"

workers=$((FUZZ_JOBS / ${#targets[@]}))
[ "$workers" -ge 1 ] || workers=1
runs_each=$(((FUZZ_RUNS + workers - 1) / workers))

# One worker: a libFuzzer process on the target's shared corpus; its exit status goes
# next to its log.
fuzz_worker() {
    local target=$1 worker=$2
    local log=$logs/$target.$worker.log
    local args=(-runs="$runs_each" -max_total_time="$FUZZ_SECONDS" -timeout=25 -rss_limit_mb=2048
                -print_final_stats=1 -artifact_prefix="$artifacts/$target/")
    case $target in
        fuzz_strtofloat | fuzz_parseresistance) args+=(-dict=fuzz/dict/number.dict) ;;
    esac
    local status=0
    "$BUILD/fuzz/$target" "${args[@]}" "$corpora/$target" >"$log" 2>&1 || status=$?
    echo "$status" >"$log.status"
}

for target in "${targets[@]}"; do
    # A fresh copy each run: libFuzzer adds the inputs it finds to its corpus directory,
    # and the seeds in the repository stay as they are.
    rm -rf "${corpora:?}/$target" "${artifacts:?}/$target" "$logs/$target".*
    mkdir -p "$corpora/$target" "$artifacts/$target"
    if [ -d "fuzz/corpus/$target" ]; then
        cp -R "fuzz/corpus/$target/." "$corpora/$target/"
    fi
done

echo "== fuzzing ${#targets[@]} targets, $workers worker(s) each, $FUZZ_JOBS at once:" \
     "$FUZZ_RUNS runs or $FUZZ_SECONDS s per target"
running=0
for target in "${targets[@]}"; do
    for ((worker = 1; worker <= workers; worker++)); do
        if [ "$running" -ge "$FUZZ_JOBS" ]; then
            wait -n || true
            running=$((running - 1))
        fi
        fuzz_worker "$target" "$worker" &
        running=$((running + 1))
    done
done
wait

failed=()
summary=()
for target in "${targets[@]}"; do
    runs=0
    seconds=0
    broken=""
    for ((worker = 1; worker <= workers; worker++)); do
        log=$logs/$target.$worker.log
        status=$(cat "$log.status" 2>/dev/null || echo "?")
        done_line=$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "$log" | tail -n 1 || true)
        if [ "$status" != 0 ] || [ -z "$done_line" ]; then
            broken=$broken" $worker:$status"
            echo "!! $target, worker $worker failed (exit $status):"
            grep -E -A1 '^\*\*\* property violated|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' \
                "$log" | head -n 20 || true
            echo "!! the end of $log:"
            tail -n 40 "$log"
            continue
        fi
        worker_runs=$(sed -E 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\1/' <<<"$done_line")
        worker_seconds=$(sed -E 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\2/' <<<"$done_line")
        runs=$((runs + worker_runs))
        [ "$worker_seconds" -le "$seconds" ] || seconds=$worker_seconds
    done
    if [ -n "$broken" ]; then
        for crash in "$artifacts/$target"/*; do
            [ -f "$crash" ] || continue
            echo "!! input kept in $crash:"
            od -A d -t x1z -v "$crash" | head -n 20
        done
        failed+=("$target")
        summary+=("$(printf '%-22s FAILED (worker:exit%s)' "$target" "$broken")")
        continue
    fi
    units=$(find "$corpora/$target" -type f | wc -l)
    short=""
    [ "$runs" -ge "$FUZZ_RUNS" ] || short="  (time up before $FUZZ_RUNS runs)"
    summary+=("$(printf '%-22s %12s runs in %4s s by %s worker(s), corpus %s inputs%s' \
        "$target" "$runs" "$seconds" "$workers" "$units" "$short")")
done

echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
if [ "${#failed[@]}" -ne 0 ]; then
    echo "!! failed: ${failed[*]}"
    exit 1
fi
