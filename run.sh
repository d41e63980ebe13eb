#!/usr/bin/env bash
# Installs what is missing, builds the program and its demo content (no
# tests, benchmarks or tools: ./test.sh builds those), and starts it.
# ./run.sh           opens the main window
# ./run.sh FILE      opens that exercise in LEARN mode
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" zx50 demo
exec "$root/build/bin/zx50" "$@"
