#!/usr/bin/env bash
# Checks the file:line references of a document against the tree: every `path:N` must name an
# existing file with at least N lines, and where the page says what is there (a road row's
# `Name`, or "`Name` (`path:N`)", or "`Name` (`:N`)" for the row's own file) line N must hold
# that name. Prints one line per stale reference and exits 1 when there is any.
# Usage: scripts/check-doc-lines.sh [DOCUMENT...]   (default docs/architecture.md)
set -u
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- docs/architecture.md

path_re='[A-Za-z0-9_][A-Za-z0-9_./-]*\.(cpp|h|sh|cmake|txt)'
stale=0

report() {
  echo "$1: $2"
  stale=1
}

# The last part of a code name: `KeyState::IsDown(KEY_ENTER)` -> IsDown.
short_name() {
  local name="${1%%(*}"
  name="${name##*::}"
  echo "${name##*.}"
}

# Each file read once: its lines as "file:N" keys, and its line count.
declare -A line_text line_count
load() {
  local file=$1 i=0 text
  [ -n "${line_count[$file]:-}" ] && return
  while IFS= read -r text || [ -n "$text" ]; do
    i=$((i + 1))
    line_text["$file:$i"]=$text
  done <"$file"
  line_count[$file]=$i
}

# check DOC LINE_NO PATH N [NAME]
check() {
  local doc=$1 at=$2 file=$3 line=$4 name=${5:-}
  if [ ! -f "$file" ]; then
    report "$doc:$at" "$file does not exist"
    return
  fi
  load "$file"
  local text=${line_text["$file:$line"]:-}
  if [ "$line" -gt "${line_count[$file]}" ]; then
    report "$doc:$at" "$file has no line $line"
  elif [ -n "$name" ] && [[ "$text" != *"$(short_name "$name")"* ]]; then
    report "$doc:$at" "$file:$line does not hold $(short_name "$name"): $text"
  fi
}

for doc in "$@"; do
  at=0
  while IFS= read -r row; do
    at=$((at + 1))
    row_file=""
    # A road row: | N | `path:N` | `Name` ...
    if [[ "$row" =~ ^\|\ *[0-9]+\ *\|\ *\`($path_re):([0-9]+)\`\ *\|\ *\`([^\`]+)\` ]]; then
      row_file=${BASH_REMATCH[1]}
      check "$doc" "$at" "$row_file" "${BASH_REMATCH[3]}" "${BASH_REMATCH[4]}"
    elif [[ "$row" =~ ^\|\ *[0-9]+\ *\|\ *\`($path_re):[0-9]+\` ]]; then
      row_file=${BASH_REMATCH[1]}
    fi
    # Every reference exists; "`Name` (`path:N`)" and "`Name` (`:N`)" hold their name.
    rest=$row
    while [[ "$rest" =~ (\`([^\`]+)\`\ \()?\`($path_re)?:([0-9]+)\` ]]; do
      name=${BASH_REMATCH[2]}
      file=${BASH_REMATCH[3]:-$row_file}
      line=${BASH_REMATCH[5]}
      rest=${rest#*"${BASH_REMATCH[0]}"}
      if [ -z "$file" ]; then
        continue
      fi
      check "$doc" "$at" "$file" "$line" "$name"
    done
  done <"$doc"
done
exit $stale
