#!/usr/bin/env bash
# Fails when the translations are behind the sources: lupdate, run over copies of the .ts files
# with the options of the build's update target, would change them (a text not yet in them, or
# one the sources no longer have), or a text is left unfinished or empty in any of them.
# `cmake --build build --target update_translations` brings the files up to date; Qt Linguist
# finishes the texts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
lupdate=$(qtpaths6 --query QT_HOST_BINS)/lupdate
lconvert=$(qtpaths6 --query QT_HOST_BINS)/lconvert
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shopt -s nullglob
ts_files=(translations/*.ts)
if [ ${#ts_files[@]} -eq 0 ]; then
  echo "No .ts files in translations/." >&2
  exit 1
fi
copies=()
for ts in "${ts_files[@]}"; do
  cp "$ts" "$scratch/"
  copies+=("$scratch/$(basename "$ts")")
done
"$lupdate" -silent -no-obsolete -locations none -extensions cpp,h,ui src -ts "${copies[@]}"

status=0
for ts in "${ts_files[@]}"; do
  copy="$scratch/$(basename "$ts")"
  if ! diff -u --label "$ts" --label "$ts (after lupdate)" "$ts" "$copy"; then
    echo "$ts: lupdate would change it (above): run the update_translations target." >&2
    status=1
  fi
  # The texts of the updated copy without a finished translation: a message (lupdate writes
  # one per <message> element) whose translation is marked unfinished or is empty.
  unfinished=$(awk 'BEGIN { RS = "</message>" }
    function text(tag,    found) {
      if (!match($0, "<" tag ">[^<]*")) return ""
      return substr($0, RSTART + length(tag) + 2, RLENGTH - length(tag) - 2)
    }
    { if (text("name") != "") context = text("name") }
    /<translation type="unfinished"|<translation><\/translation>|<translation\/>|<numerusform><\/numerusform>/ {
      where = context; if (text("comment") != "") where = where ", " text("comment")
      print "  \"" text("source") "\" (" where ")"
    }' "$copy")
  if [ -n "$unfinished" ]; then
    echo "$ts: unfinished or empty translations:" >&2
    echo "$unfinished" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "Every .ts file is up to date and finished."
exit $status
