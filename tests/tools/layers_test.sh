#!/usr/bin/env bash
# The folders of src/ include one another downwards only: each may include the folders
# listed beside it here and nothing else, so no two of them include each other.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../../src" && pwd)}
declare -A allowed=(
  [forms]=""
  [platform]="forms"
  [view]="forms platform"
  [chrome]="forms platform"
  [board]="forms platform"
  [shuffle]="forms platform board"
  [records]="forms platform chrome board"
  [shell]="forms platform chrome board records"
)
status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if [[ ! -v allowed[$folder] ]]; then
    echo "layers: src/$folder has no place in the layers (add it to ${BASH_SOURCE[0]})"
    status=1
    continue
  fi
  while IFS= read -r line; do
    file=${line%%:*}
    used=${line#*#include \"}
    used=${used%%/*}
    [[ $used == "$folder" ]] && continue
    if [[ " ${allowed[$folder]} " != *" $used "* ]]; then
      echo "layers: ${file#"$src"/} includes $used/, above or beside src/$folder"
      status=1
    fi
  done < <(grep -rHo '#include "[a-z_]*/' "$dir" || true)
done
[[ $status -eq 0 ]] && echo "layers: every folder of src/ includes only those beneath it"
exit $status
