#!/usr/bin/env bash
# The demo day's printed map, read back with pdftotext -layout and compared with
# the text kept in tests/report/golden: every page, line and column of the map
# as the engine lays it out today. The emission date and time are masked.
# It only detects a change: the golden texts were written by this program, and
# they move with poppler's and the fonts' versions. What the map must say is
# checked against the database by the chamber report's own tests; after a
# deliberate change to what prints, take the texts anew with --write (from the
# build folder: ../tests/report/demo_day_text.sh bin ../tests/report/golden --write)
# and name the change in the commit.
#   demo_day_text.sh BIN_DIR GOLDEN_DIR           compare
#   demo_day_text.sh BIN_DIR GOLDEN_DIR --write   write the golden texts anew
set -euo pipefail
bin=$1
golden=$2
mode=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export R08_ROLE_PASSWORD=DEMODAYTEXT R08_DRIVER=SQLiteOra QT_QPA_PLATFORM=offscreen
day=10/03/2025

# name | demo database options | report options
cases=(
  "demo_day|--date $day|--assinaturas"
  "large_day|--date $day --carcasses 1500 --chambers 3|--no-conforme-para"
)
status=0
for c in "${cases[@]}"; do
  IFS='|' read -r name dbopts repopts <<<"$c"
  dir=$work/$name
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  "$bin/r08-demo-db" --out "$dir/demo.db" $dbopts >/dev/null
  printf 'SERVER NAME=%s\r\nUSER NAME=INSPETOR\r\nPASSWORD=demo\r\nDEFAULT COMPANY=1\r\n' "$dir/demo.db" >"$dir/settings.txt"
  # shellcheck disable=SC2086
  "$bin/r08-report" --settings "$dir/settings.txt" --line 101 --date "$day" $repopts --pdf "$dir/mapa.pdf" >/dev/null
  pdftotext -layout "$dir/mapa.pdf" - |
    sed -E 's#Emissão: [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}#Emissão: dd/mm/aaaa hh:mm:ss#' >"$dir/mapa.txt"
  if ! grep -q 'Emissão: dd/mm/aaaa hh:mm:ss' "$dir/mapa.txt"; then
    echo "$name: the emission date and time were not found to mask" >&2
    status=1
  fi
  if [[ $mode == --write ]]; then
    cp "$dir/mapa.txt" "$golden/$name.txt"
    echo "$name: $(grep -c $'\f' "$golden/$name.txt") page breaks written to $golden/$name.txt"
  elif ! diff -u "$golden/$name.txt" "$dir/mapa.txt" >"$dir/diff.txt"; then
    echo "$name: the printed map differs from $golden/$name.txt:" >&2
    head -60 "$dir/diff.txt" >&2
    status=1
  fi
done
exit $status
