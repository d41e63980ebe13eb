#!/usr/bin/env bash
# The whole test suite once more under AddressSanitizer (leaks reported) and
# UndefinedBehaviorSanitizer (every report fatal), then each fuzz target for a
# short fixed time over its seeds. CI runs it with --fuzz-only after
# ./test.sh; developers may run either. Builds into ./build-asan with clang.
#   scripts/sanitize.sh [--fuzz-only] [FUZZ_SECONDS]      (default 10 per target)
# --fuzz-only builds only the fuzz targets and their seeds (the libraries
# without widgets, the editor's readers and the demo content they start
# from) and fuzzes, without the suite: CI runs the suite once, in ./test.sh.
# ZX_FUZZ_TOTAL, when set, is the fuzzing time of all targets together in
# seconds, shared among them (FUZZ_SECONDS is then not used).
# ZX_JOBS caps the build's and the tests' parallel jobs (default: every core).
# ZX_FUZZ_JOBS is how many fuzz targets run at once (default 4: each may take
# up to 2 GB).
# ZX_WERROR=ON makes every compiler warning an error (CI sets it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=1
if [ "${1:-}" = "--fuzz-only" ]; then
  suite=0
  shift
fi
fuzz_seconds=${1:-10}
fuzz_jobs=${ZX_FUZZ_JOBS:-4}
build="$root/build-asan"
"$root/scripts/install-deps.sh"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Line tables are enough for the reports' stack traces and keep the build short.
# The libraries stay optimized: unoptimized, they build in half the time,
# but the tests take twice as long on them.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DZX_FUZZ=ON -DZX_WERROR="${ZX_WERROR:-OFF}" "${launcher[@]}" >/dev/null
# Only what the tests and the fuzz runs need: no benchmarks.
targets=(fuzz_targets fuzz_seeds)
[ "$suite" = 1 ] && targets+=(platform_tests core_tests core_ui_tests navdata_tests sessions_tests authoring_tests
                              main_tests app_tests tools_tests demo_dict demo_res demo_drills demo_media demo_lang)
cmake --build "$build" -j"${ZX_JOBS:-$(nproc)}" --target "${targets[@]}"

source "$root/scripts/test-env.sh"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
if [ "$suite" = 1 ]; then
  (cd "$build" && ctest --output-on-failure -j"${ZX_JOBS:-$(nproc)}" --timeout 600)
fi

unset ZX50_DATA_DIR
if [ -n "${ZX_FUZZ_TOTAL:-}" ]; then
  "$root/scripts/fuzz.sh" -T "$ZX_FUZZ_TOTAL" -j "$fuzz_jobs" -b "$build"
else
  "$root/scripts/fuzz.sh" -t "$fuzz_seconds" -j "$fuzz_jobs" -b "$build"
fi
