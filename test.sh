#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
export ZX50_DATA_DIR="$scratch/data"
export HOME="$scratch/home"
mkdir -p "$HOME" "$ZX50_DATA_DIR"
cd "$root/build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
