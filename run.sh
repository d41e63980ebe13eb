#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the demo content.
# ./run.sh           opens the main window
# ./run.sh FILE      opens that exercise in LEARN mode
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$root/build/bin/zx50" "$@"
