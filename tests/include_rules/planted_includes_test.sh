#!/usr/bin/env bash
# Plants one include at a time in a copy of the tree and checks that the include
# check judges it as CONTRIBUTING.md says.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/src" "$root/CONTRIBUTING.md" "$root/scripts" "$work/"

# file | line planted | expected: pass or fail
cases='
src/core/planted.h|#include "platform/window.h"|fail
src/core/planted.h|#include "core/clock.h"|pass
src/savedata/planted.cpp|#include "render/text.h"|fail
src/audio/planted.cpp|#include "savedata/settings.h"|pass
src/render/planted.cpp|#include "frontend/boot_screen.h"|pass
src/render/planted.cpp|#include "frontend/main_menu.h"|fail
src/render/planted.cpp|#include "audio/sound.h"|fail
src/game/planted.cpp|#include "frontend/pause_menu.h"|fail
src/game/match.cpp|#include "frontend/pause_menu.h"|pass
src/game/match.cpp|#include "frontend/main_menu.h"|fail
src/frontend/planted.cpp|#include "game/level.h"|pass
src/frontend/planted.cpp|#include "app/startup.h"|fail
src/app/planted.cpp|#include "frontend/main_menu.h"|pass
src/render/planted.cpp|#include "text.h"|fail
src/render/planted.cpp|#include <GLFW/glfw3.h>|fail
src/platform/planted.cpp|#include <GLFW/glfw3.h>|pass
src/platform/window.cpp|#include <AL/al.h>|fail
src/platform/audio_planted.cpp|#include <vorbis/vorbisfile.h>|pass
src/newfolder/planted.cpp|#include "core/clock.h"|fail
'
passed=0
failed=0
while IFS='|' read -r file line expected; do
  [ -n "$file" ] || continue
  target="$work/$file"
  mkdir -p "$(dirname "$target")"
  backup=""
  if [ -f "$target" ]; then backup=$(mktemp); cp "$target" "$backup"; fi
  printf '%s\n' "$line" >> "$target"
  if bash "$work/scripts/check-includes.sh" "$work" > "$work/out.txt" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" = "$expected" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $file with '$line': expected $expected, got $got"
    cat "$work/out.txt"
  fi
  if [ -n "$backup" ]; then mv "$backup" "$target"; else rm -f "$target"; fi
  rmdir "$(dirname "$target")" 2>/dev/null || true
done <<< "$cases"

# The untouched copy passes, so every failure above came from its planted line.
if ! bash "$work/scripts/check-includes.sh" "$work"; then
  failed=$((failed + 1))
  echo "FAILED: the copy without a planted line"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
