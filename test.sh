#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, its demo content,
# the tests, benchmarks and tools), and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

source "$root/scripts/test-env.sh"
cd "$root/build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
