#!/usr/bin/env bash
# platform/ sits at the bottom of the tree: it includes nothing above it and does
# not name the product built on it nor the host database's schemas; the
# system's setup hands such names in.
# Fails with each offending line.
#   platform_independence.sh SOURCE_DIR
set -euo pipefail
cd "$1"
status=0
report() {
  echo "$1:" >&2
  echo "$2" >&2
  status=1
}
mapfile -t sources < <(find platform -name '*.cpp' -o -name '*.h')
# The check must see the tree: an empty list would pass anything.
if (( ${#sources[@]} < 50 )); then
  report "platform/ não encontrada" "apenas ${#sources[@]} arquivos em $(pwd)/platform"
fi
if hits=$(grep -nE '^\s*#\s*include\s*[<"](data|forms|lookup|reports|library|api_map|host|demo)/' "${sources[@]}"); then
  report "platform/ inclui camadas acima dela" "$hits"
fi
if hits=$(grep -niE '\bR08\b|Mapeamento de C' "${sources[@]}"); then
  report "platform/ nomeia o produto" "$hits"
fi
# The host's schemas (ZOLTA, ZOLTA_PEC, ...) in any case, in code or comment.
if hits=$(grep -niE '\bZOLTA' "${sources[@]}"); then
  report "platform/ nomeia os esquemas do banco do host" "$hits"
fi
exit $status
