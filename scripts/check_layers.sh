#!/usr/bin/env bash
# Checks that every file under src/ includes only from its own folder and
# the folders below it. The folders, lowest first (folders on one line are
# side by side and do not include each other):
#
#   base
#   model
#   input  solve
#   report
#   explain  import
#   rate  tree
#   app
#
# A new folder gets a line here before its first file is committed.
#   check_layers.sh [source-root]     (default: the project's src/)
set -euo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}
declare -A rank=([base]=0 [model]=1 [input]=2 [solve]=2 [report]=3 [explain]=4 [import]=4 [rate]=5 [tree]=5 [app]=6)

status=0
while IFS= read -r -d '' file; do
  folder=${file#"$src"/}
  folder=${folder%%/*}
  if [[ -z ${rank[$folder]+x} ]]; then
    echo "$file: folder '$folder' has no place in the layer order"
    status=1
    continue
  fi
  while IFS= read -r line; do
    target=${line#*\"}
    target=${target%%/*}
    [[ $target == "$folder" ]] && continue
    if [[ -z ${rank[$target]+x} ]]; then
      echo "$file: includes from unknown folder '$target': $line"
      status=1
    elif (( rank[$target] >= rank[$folder] )); then
      echo "$file: includes from '$target', which is not below '$folder': $line"
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cc' \) -print0)
exit $status
