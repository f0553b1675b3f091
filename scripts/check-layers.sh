#!/usr/bin/env bash
# Checks that every #include between the folders of src/ (and from app/) points down the layers,
# never up or sideways: platform, core, log, xml, then sound and ime, then view and excel, then
# game, then app. Prints each offending include and exits 1; silent and 0 when the graph is clean.
set -euo pipefail
cd "$(dirname "$0")/.."

grep -rnE '^#include "[a-z]+/' src app --include='*.h' --include='*.cpp' |
  awk -F: '
    BEGIN {
      split("platform=0 core=1 log=2 xml=3 sound=4 ime=4 view=5 excel=5 game=6 app=7", pairs, " ")
      for (i in pairs) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
    }
    {
      file = $1; line = $2
      target = $3; sub(/^#include "/, "", target); sub(/\/.*/, "", target)
      if (!(target in rank)) next
      split(file, parts, "/")
      from = (parts[1] == "app") ? "app" : parts[2]
      if (from == target) next
      if (rank[target] >= rank[from]) {
        printf "%s:%s: %s includes %s, which is not below it\n", file, line, from, target
        bad = 1
      }
    }
    END { exit bad }'
