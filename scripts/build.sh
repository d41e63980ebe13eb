#!/usr/bin/env bash
# Configures and builds into ./build: every target, or the ones given.
#   scripts/build.sh [TARGET...]      (run.sh gives: zx50 demo)
# ZX_WERROR=ON makes every compiler warning an error (CI sets it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Optimized without debug information: the build is a third quicker, and
# the sanitizer build gives the stack traces.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DZX_WERROR="${ZX_WERROR:-OFF}" >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$root/build" -j"$(nproc)" "${targets[@]}"
