#!/usr/bin/env bash
# Checks that every #include between the folders of src/ (and from app/) points down the layers,
# never up or sideways: platform, core, log, xml, then sound and ime, then view and excel, then
# game, then app. Prints each offending include and exits 1; silent and 0 when the graph is clean.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([platform]=0 [core]=1 [log]=2 [xml]=3 [sound]=4 [ime]=4 [view]=5 [excel]=5 [game]=6 [app]=7)

status=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"${rest#*:}")
  [[ -n ${rank[$target]+set} ]] || continue
  if [[ $file == app/* ]]; then from=app; else from=$(cut -d/ -f2 <<<"$file"); fi
  [[ $from == "$target" ]] && continue
  if ((rank[$target] >= rank[$from])); then
    echo "$file:$line: $from includes $target, which is not below it"
    status=1
  fi
done < <(grep -rnE '^#include "[a-z]+/' src app --include='*.h' --include='*.cpp')
exit $status
