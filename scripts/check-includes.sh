#!/usr/bin/env bash
# Fails when a file of src/ includes a folder, a header or a library that the
# tables of CONTRIBUTING.md do not allow for it. The tables are the rules: this
# script only reads them.
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}

find "$root/src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort |
  xargs awk -v src="$root/src/" '
function glob(g) { gsub(/\./, "\\.", g); gsub(/\*/, "[^/]*", g); return "^" g }
# An item is "*", a folder ("render/"), a header ("frontend/boot_screen.h") or
# a glob ("platform/audio_*").
function matches(item, target) {
  if (item == "*" || item == target) return 1
  if (item ~ /\/$/) return index(target, item) == 1
  return item ~ /\*/ && target ~ (glob(item) "$")
}
# Each item may carry a glob of the only files that may use it.
function allowed(list, path, target,    n, items, i, parts) {
  n = split(list, items, SUBSEP)
  for (i = 1; i <= n; i++) {
    split(items[i], parts, " ")
    if (matches(parts[1], target) && (parts[2] == "" || path ~ (glob(parts[2]) "$"))) return 1
  }
  return 0
}
function add(library, key, item) {
  if (library) libs[key] = (key in libs) ? libs[key] SUBSEP item : item
  else rules[key] = (key in rules) ? rules[key] SUBSEP item : item
}
# The rule tables: "| `folder/` | may include | ..." and "| `<library/...>` | seen by | ...".
FNR == NR {
  if ($0 !~ /^\| `[^`]+` \|/) next
  split($0, cells, "|")
  key = cells[2]; gsub(/[ `]/, "", key)
  library = key ~ /^</
  if (library) { sub(/^</, "", key); sub(/\/.*/, "", key) }
  else if (key !~ /^[a-z_]+\/$/) next
  n = split(cells[3], pieces, ",")
  if (!library) ruled[key] = 1
  for (i = 1; i <= n; i++) {
    piece = pieces[i]
    if (piece ~ /every folder/) { add(library, key, "*"); continue }
    if (piece !~ /`/) continue
    split(piece, ticks, "`")
    item = ticks[2]
    if (piece ~ / from `/) item = item " " ticks[4]
    add(library, key, item)
  }
  next
}
FNR == 1 { path = FILENAME; sub("^" src, "", path); folder = path; sub(/\/.*/, "/", folder) }
/^[ \t]*#[ \t]*include[ \t]*"/ {
  target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
  if (target !~ /\//) { print "src/" path ": #include \"" target "\" names no folder"; bad = 1; next }
  to = target; sub(/\/.*/, "/", to)
  if (!(folder in ruled)) { print "src/" path ": folder " folder " has no row in CONTRIBUTING.md"; bad = 1; next }
  if (to != folder && !allowed(rules[folder], path, target)) {
    print "src/" path ": " folder " may not include \"" target "\""; bad = 1
  }
  next
}
/^[ \t]*#[ \t]*include[ \t]*</ {
  lib = $0; sub(/^[^<]*</, "", lib)
  if (lib !~ /\//) next
  sub(/\/.*/, "", lib)
  if ((lib in libs) && !allowed(libs[lib], path, path)) { print "src/" path ": may not see <" lib "/...>"; bad = 1 }
}
END { exit bad }
' "$root/CONTRIBUTING.md"
