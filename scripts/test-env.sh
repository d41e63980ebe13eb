# Sourced by test.sh and scripts/sanitize.sh (with $root set): the
# environment every test runs in. A scratch folder (removed at exit) holds
# the runtime folder, a home and a data folder of their own, so that no test
# touches a user's files, and a font configuration that sees only the fonts
# scripts/packages.txt installs.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
export ZX50_DATA_DIR="$scratch/data"
export HOME="$scratch/home"
mkdir -p "$HOME" "$ZX50_DATA_DIR"
"$root/scripts/fonts-conf.sh" "$scratch/fontconfig"
export FONTCONFIG_FILE="$scratch/fontconfig/fonts.conf"
