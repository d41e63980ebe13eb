#!/usr/bin/env bash
# Starts the built program COUNT times, each on a fresh data folder (so the
# demo content is copied and every unit starts from nothing), lets it run for
# SECONDS and stops it. A run that ends by itself before that (a crash, an
# abort) is reported with its folder and output kept; the script then fails.
#   scripts/first-starts.sh [COUNT] [SECONDS] [PARALLEL]     (defaults 100 3 4)
# Offscreen by default; with DISPLAY set and X=1 on that display instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-100}
seconds=${2:-3}
parallel=${3:-4}
exe="$root/build/bin/zx50"
[ -x "$exe" ] || { echo "build first: scripts/build.sh"; exit 1; }
work=$(mktemp -d)
export exe seconds work
one() {
  local d
  d=$(mktemp -d "$work/run.XXXXXX")
  mkdir -m 0700 "$d/runtime"
  if [ "${X:-}" = 1 ]; then unset QT_QPA_PLATFORM; else export QT_QPA_PLATFORM=offscreen; fi
  set +e
  (cd "$d" && XDG_RUNTIME_DIR="$d/runtime" HOME="$d" ZX50_DATA_DIR="$d/data" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
     timeout -s TERM "$seconds" "$exe" >"$d/out.log" 2>&1)
  local rc=$?
  set -e
  if [ $rc -eq 124 ]; then rm -rf "$d"; else echo "start $1 ended with $rc: $d/out.log"; fi
}
export -f one
seq 1 "$count" | xargs -P "$parallel" -I{} bash -c 'one {}' | tee "$work/failed.txt"
if [ -s "$work/failed.txt" ]; then echo "$(wc -l <"$work/failed.txt") of $count starts failed (kept in $work)"; exit 1; fi
echo "$count starts, none failed"; rm -rf "$work"
