#!/usr/bin/env bash
# Cases of scripts/check-packages.sh on the build in $1: taking one package out of a copy of
# the list must fail the check and name what it provided; small dependency files show how
# paths are matched to their packages.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
check=$root/scripts/check-packages.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bad=0

# expect NAME WANT_RC TEXT CHECK-ARGS...: the check exits with WANT_RC and prints TEXT
# (with a leading "!": does not print it).
expect() {
  local name=$1 want=$2 text=$3
  shift 3
  local out rc held=1
  out=$(bash "$check" "$@" 2>&1)
  rc=$?
  if [ "${text:0:1}" = "!" ]; then
    text=${text:1}
    held=0
  fi
  if grep -qF -- "$text" <<< "$out"; then found=1; else found=0; fi
  if [ "$rc" -ne "$want" ] || [ "$found" -ne "$held" ]; then
    echo "FAIL $name: exit $rc (want $want), output should $([ $held -eq 1 ] || echo "not ")hold \"$text\":"
    sed 's/^/    /' <<< "$out"
    bad=1
  else
    echo "ok   $name"
  fi
}

# A copy of the list without the given packages.
without() {
  local copy=$tmp/without-${*// /-}.sh p
  cp "$root/scripts/install-deps.sh" "$copy"
  for p in "$@"; do
    awk -v p="$p" '{ for (i = 1; i <= NF; i++) if ($i == p) $i = ""; print }' "$copy" > "$copy.new"
    if cmp -s "$copy" "$copy.new"; then
      echo "FAIL $p is not in the list any more; this case tests nothing" >&2
      bad=1
    fi
    mv "$copy.new" "$copy"
  done
  echo "$copy"
}

# Package taken out | what the failure must show
while IFS='|' read -r package text; do
  expect "without $package" 1 "$text" --list "$(without "$package")" "$build"
done <<'CASES'
libxrandr-dev|/usr/include/X11/extensions/Xrandr.h (header)
libgtest-dev|libgtest.a (linked)
xauth|/usr/bin/xauth (program xauth)
imagemagick|/usr/bin/convert (program convert)
CASES

# Dependency files name paths as the compiler saw them: through "..", and under /usr/lib
# where dpkg recorded /lib. Both must still find their package.
libc=$(dpkg -L libc6 | grep -m1 '/libc\.so\.6$')
mkdir -p "$tmp/fixture/CMakeFiles/t.dir"
printf 't.o: /usr/include/sys/../stdio.h \\\n /usr%s\n' "$libc" > "$tmp/fixture/CMakeFiles/t.dir/t.o.d"
expect "paths through .. and /usr/lib" 0 "from listed packages" "$tmp/fixture"

# /usr/bin/c++ is an alternative that clang also offers: without build-essential the check
# fails for much else, but not for it.
mkdir -p "$tmp/linker/CMakeFiles/t.dir"
printf 't.o: /usr/include/stdio.h\n' > "$tmp/linker/CMakeFiles/t.dir/t.o.d"
printf '/usr/bin/c++ t.o -o t\n' > "$tmp/linker/CMakeFiles/t.dir/link.txt"
expect "an alternative with a listed choice" 1 "!/usr/bin/c++ (linked)" \
  --list "$(without build-essential)" "$tmp/linker"
expect "the same, with every choice unlisted" 1 "/usr/bin/c++ (linked)" \
  --list "$(without build-essential clang)" "$tmp/linker"

# A file outside our tree that no package owns.
stray=$(mktemp -d /var/tmp/vornik-stray.XXXXXX)
trap 'rm -rf "$tmp" "$stray"' EXIT
touch "$stray/stray.h"
printf 't.o: %s/stray.h\n' "$stray" >> "$tmp/fixture/CMakeFiles/t.dir/t.o.d"
expect "a file no package owns" 1 "$stray/stray.h (header)" "$tmp/fixture"

mkdir -p "$tmp/empty"
expect "a build without dependency files" 2 "no dependency files" "$tmp/empty"

exit $bad
