#!/usr/bin/env bash
# Doxygen input filter for the SDK's headers, whose comments are plain `//` (cmake/TarnDocs.cmake):
# - a header's opening comment documents the file, and the class the header is named after
#   (Gui.h: class Gui) or that the comment names first ("Gui: ..."), when it has no comment of its own;
# - a comment documents the declaration after it, and the one-line declarations right below that
#   one too (a group of overloads or related functions under one comment);
# - a comment after a member on its line documents that member.
# Section markers (`// ----`) stay plain comments.
exec awk '
  function open_parens(line,  copy) {
    copy = line; return gsub(/\(/, "", copy) - gsub(/\)/, "", line)
  }
  # A declaration on one line, or one whose parameters go on over the next lines (open > 0).
  function one_line_declaration(line) {
    if (line ~ /^[ \t]*$/ || line ~ /^[ \t]*(#|class |struct |namespace|template <[^>]*>[ \t]*$|public:|private:|protected:|\{|\})/)
      return 0
    if (open_parens(line) > 0) { open = open_parens(line); return 1 }
    return line ~ /;[ \t]*(\/\/.*)?$/ || line ~ /\{.*\}[ \t]*;?[ \t]*(\/\/.*)?$/
  }
  function trailing(line) {
    if (line ~ /[;{,)][ \t]*\/\/ /) sub(/[ \t]*\/\/ /, " ///< ", line)
    return line
  }
  function flush_comment() { printf "%s", pending; pending = "" }
  FNR == 1 { header = FILENAME; sub(/^.*\//, "", header); sub(/\.h$/, "", header); opening = 1 }
  opening && /^\/\/ / {
    sub(/^\/\/ /, "")
    if (brief == "" && match($0, /^[A-Za-z_][A-Za-z0-9_]*:/)) named = substr($0, 1, RLENGTH - 1)
    print (brief == "" ? "/// @file\n/// " : "/// ") $0
    brief = brief "/// " $0 "\n"
    next
  }
  { opening = 0 }
  open > 0 { open += open_parens($0); print; next }
  /^[ \t]*\/\/ ?-/ {
    if (grouped) { print "///@}"; grouped = 0 }
    flush_comment(); print; next
  }
  /^[ \t]*\/\// {
    if (grouped) { print "///@}"; grouped = 0 }
    line = $0; sub(/\/\//, "///", line); pending = pending line "\n"; next
  }
  grouped && one_line_declaration($0) { print trailing($0); next }
  grouped { print "///@}"; grouped = 0 }
  pending != "" && one_line_declaration($0) {
    print "///@{"; flush_comment(); print trailing($0); grouped = 1; next
  }
  pending == "" && $0 ~ ("^(template <.*> )?(class|struct) (" header (named != "" ? "|" named : "") ")([ :]|$)") && $0 !~ /;[ \t]*$/ {
    printf "%s", brief
  }
  { flush_comment(); print trailing($0) }
  END { if (grouped) print "///@}"; flush_comment() }
' "$1"
