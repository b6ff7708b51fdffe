#!/usr/bin/env bash
# Sanitizer runs of CI: the whole suite under AddressSanitizer + UBSan, the listing, stop and close tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

# Every report fails its test and so the run: ASan and UBSan end the process at
# the first report (the build adds -fno-sanitize-recover=all), LeakSanitizer fails
# the process at exit, ThreadSanitizer ends it at the first race (exit code 66).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/.ci/tsan.supp:print_suppressions=0"

# The listing, stop and close tests of the main window, the thread layer's own
# tests, the listing soak, the close hang guard, a signal mid-listing, and the
# solver window's streamed runs and their stop.
tsan_tests='^(FormTest\..*(List|Stop|Clos|Worker)|Thread\.|Soak\.|Closing\.|Signals\.|Results\.(TheRows|AStop))'

phase() { printf '\n== %s\n' "$*"; }
took() { printf '== %s: %d s\n' "$1" "$(($(date +%s) - $2))"; }

start=$(date +%s)
phase "AddressSanitizer + UndefinedBehaviorSanitizer: build"
cmake -S . -B build-asan -G Ninja -DDIVIDRA_SANITIZE=address,undefined -DDIVIDRA_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
took "ASan + UBSan build" "$start"

t=$(date +%s)
phase "AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite"
(cd build-asan && ctest --output-on-failure -j "$jobs")
took "ASan + UBSan suite" "$t"

t=$(date +%s)
phase "ThreadSanitizer: build"
cmake -S . -B build-tsan -G Ninja -DDIVIDRA_SANITIZE=thread -DDIVIDRA_BUILD_BENCH=OFF
# Only what the selected tests need.
cmake --build build-tsan -j "$jobs" --target test_mainwindow test_vcl test_hardening close_during_listing test_environment signal_during_listing test_solverwindow
took "TSan build" "$t"

# ThreadSanitizer cannot map its shadow memory under the wide address-space
# randomisation of newer kernels; run without randomisation there.
run=()
if build-tsan/tests/vcl/test_vcl --gtest_list_tests 2>&1 | grep -q 'unexpected memory mapping'; then
    echo "ThreadSanitizer needs address-space randomisation off on this kernel: using setarch -R"
    run=(setarch "$(uname -m)" -R)
fi

t=$(date +%s)
phase "ThreadSanitizer: listing, stop and close tests, soak"
(cd build-tsan && "${run[@]}" ctest --output-on-failure -j "$jobs" -R "$tsan_tests")
took "TSan tests" "$t"

took "sanitizers in all" "$start"
