#!/usr/bin/env bash
# Writes a fontconfig configuration that sees only the font files of the
# font packages scripts/packages.txt installs, so that a test run cannot pass
# on a font somebody installed by hand (other packages may put theirs in the
# same folders: the files are linked into a folder of their own).
# fontconfig's usual rules (generic families, hinting, aliases) still apply;
# the rule files that add folders of their own are left out.
#   scripts/fonts-conf.sh FOLDER      writes FOLDER/fonts.conf; then
#   export FONTCONFIG_FILE=FOLDER/fonts.conf
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=${1:?folder}
mkdir -p "$folder/fonts" "$folder/cache"
mapfile -t packages < <(grep -v '^\s*#' "$here/packages.txt" | tr -s ' \t' '\n' | grep '^fonts-' || true)
for pkg in "${packages[@]}"; do
  dpkg -L "$pkg" | grep -E '\.(ttf|otf|ttc|pfb)$' | while read -r file; do
    [ -f "$file" ] && ln -sf "$file" "$folder/fonts/"
  done
done
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  echo "  <dir>$folder/fonts</dir>"
  echo "  <cachedir>$folder/cache</cachedir>"
  for f in /etc/fonts/conf.d/*.conf; do
    grep -q -E '<(dir|cachedir|include)[ >]' "$f" || echo "  <include ignore_missing=\"yes\">$f</include>"
  done
  echo '</fontconfig>'
} > "$folder/fonts.conf"
