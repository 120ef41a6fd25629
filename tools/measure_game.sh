#!/usr/bin/env bash
# Runs the real game under its own Xvfb for a number of seconds in a chosen state and
# prints what top would show of it: CPU-seconds per second (all its threads, the
# driver's included), frames shown per second and its maximum resident memory.
#
#   tools/measure_game.sh [--state menu|match] [--size WxH] [--seconds N] [--warmup N]
#                         [--map N] [--game DIR] [--no-sound] [--shot FILE.bmp]
#
#   menu   the main screen of the main menu, untouched
#   match  a "2 player game" bout on map N (1), played by this script: the left board
#          with the keyboard (three cannons, the upgrade mix, the stock, disturb),
#          the right board with clicks on its buttons
#
# The game runs from a scratch copy of DIR (default build/game) with its own settings
# (the window size asked, windowed, tutorial off) and a score file that unlocks every
# map. Sound is mixed for real into OpenAL Soft's wave writer unless --no-sound. --shot
# keeps the game's own screenshot (F5) of the state measured, taken after the measurement.
# Needs the build's vornik_frame_counter (tools/frame_counter) and xdotool.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
state=menu
size=1000x600
seconds=20
warmup=3
game_dir="$root/build/game"
sound=1
shot=""
map=1

while [ $# -gt 0 ]; do
  case "$1" in
    --state) state="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --game) game_dir="$2"; shift 2 ;;
    --no-sound) sound=0; shift ;;
    --shot) shot="$2"; shift 2 ;;
    --map) map="$2"; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure_game: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$state" in menu|match) ;; *) echo "measure_game: state is menu or match" >&2; exit 2 ;; esac
if ! [[ "$map" =~ ^[0-9]+$ ]] || [ "$map" -lt 1 ] || [ "$map" -gt 20 ]; then
  echo "measure_game: map is 1 to 20" >&2; exit 2
fi
if ! [[ "$size" =~ ^([0-9]+)x([0-9]+)$ ]]; then echo "measure_game: size is WxH" >&2; exit 2; fi
width="${BASH_REMATCH[1]}"
height="${BASH_REMATCH[2]}"
counter="$(dirname "$game_dir")/tools/frame_counter/vornik_frame_counter"
[ -x "$game_dir/vornik" ] || { echo "measure_game: no game in $game_dir (build it first)" >&2; exit 1; }
[ -x "$counter" ] || { echo "measure_game: no $counter (build it first)" >&2; exit 1; }

work="$(mktemp -d /tmp/vornik-measure.XXXXXX)"
xvfb_pid=""
game_pid=""
input_pid=""
cleanup() {
  # Only what this script started.
  [ -n "$input_pid" ] && kill "$input_pid" 2>/dev/null || true
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$game_dir" "$work/game"
content="$work/game/content"
rm -f "$content/settings.dat" "$content/scores.dat"
# Settings: the size (1000 x 600 is Auto), windowed, tutorial off, music 60, sound 100.
if [ "$size" = 1000x600 ]; then w=0; h=0; else w=$width; h=$height; fi
printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x\\x00\\x01\\x3c\\x64' \
  $((w >> 8)) $((w & 255)) $((h >> 8)) $((h & 255)))" > "$content/settings.dat"
# Scores: every "1 player game" best far above any target, so every map is open.
{ for _ in $(seq 20); do printf '\x0f\xff\xff\xff'; done
  for _ in $(seq 20); do printf '\x00\x00\x00\x00'; done; } > "$content/scores.dat"

# An X server of our own, large enough for the window; a saved size must be one of
# its modes, so the screen is exactly the window when it is not Auto.
screen="${width}x${height}"
[ "$size" = 1000x600 ] && screen=1280x1024
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "measure_game: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

if [ "$sound" = 1 ]; then
  printf '[general]\ndrivers = wave\n[wave]\nfile = %s/out.wav\n' "$work" > "$work/alsoft.conf"
  export ALSOFT_CONF="$work/alsoft.conf"
fi

(cd "$work/game" && exec ./vornik > "$work/out.txt" 2> "$work/err.txt") &
game_pid=$!

# Start-up ends with the boot log printed; its last line is the label line.
for _ in $(seq 1200); do
  grep -q "Pellam by Orvo Talmik" "$work/out.txt" 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "Pellam by Orvo Talmik" "$work/out.txt" || {
  echo "measure_game: the game did not finish starting up" >&2; cat "$work/err.txt" >&2; exit 1; }
win="$(xdotool search --sync --name '^Vornik$' | head -n1)"
sleep 2  # the menu's first frames and its fade-in

press() {  # a press longer than one 60 Hz poll
  xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; sleep 0.15
}

if [ "$state" = match ]; then
  # Without a window manager the focus is given by hand; a window without it pauses.
  xdotool mousemove --window "$win" $((width / 2)) $((height / 2))
  xdotool windowfocus "$win" 2>/dev/null || true
  press Down; press Down; press Return      # "2 player game"
  sleep 1.5                                 # the map select's cross-fade
  for _ in $(seq $((map - 1))); do press Down; done
  press Return                              # the map
  sleep 3                                   # the closing transition and the boards' making
  # Window pixels (top-down) of a point of the right board's 800 x 600 space: the bout's
  # two boards share an 8:3 box centred in the window.
  right_board() {
    awk -v W="$width" -v H="$height" -v ux="$1" -v uy="$2" 'BEGIN {
      t = 8 / 3; r = W / H; ox = 0; oy = 0
      if (r - t > 0.001) ox = int((W - int(t * H)) / 2); else if (t - r > 0.001) oy = int((H - int(W / t)) / 2)
      vw = int((W - 2 * ox) / 2); vh = H - 2 * oy
      printf "%d %d", vw + ox + ux * vw / 800, oy + uy * vh / 600 }'
  }
  # The left board by its keys (three cannons, the mix both ways, the stock, disturb); the
  # right board by clicks on its buttons (three cannons, Q, A, S, W).
  clicks=()
  for spot in "314 579" "740 150" "740 330" "486 246" "549 35"; do clicks+=("$(right_board $spot)"); done
  (
    while :; do
      for key in 3 q s w a s; do
        xdotool keydown "$key"; sleep 0.1; xdotool keyup "$key"; sleep 0.1
      done
      for spot in "${clicks[@]}"; do
        xdotool mousemove --window "$win" $spot mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.1
      done
      xdotool windowfocus "$win" 2>/dev/null || true
    done
  ) > /dev/null 2>&1 &
  input_pid=$!
fi
sleep "$warmup"

tick="$(getconf CLK_TCK)"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
game_before="$(cpu_ticks "$game_pid")"
x_before="$(cpu_ticks "$xvfb_pid")"
threads="$(ls "/proc/$game_pid/task" | wc -l)"
shown="$("$counter" "$win" "$seconds")"
if ! kill -0 "$game_pid" 2>/dev/null; then
  echo "measure_game: the game ended during the measurement" >&2; cat "$work/err.txt" >&2; exit 1
fi
game_after="$(cpu_ticks "$game_pid")"
x_after="$(cpu_ticks "$xvfb_pid")"
peak_kb="$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")"
if [ -n "$shot" ]; then
  # The state measured, as the game's own screenshot (F5) shows it.
  xdotool keydown F5; sleep 0.1; xdotool keyup F5
  for _ in $(seq 100); do grep -q "Screenshot '" "$work/out.txt" && break; sleep 0.1; done
  picture="$(sed -n "s/^Screenshot '\(.*\)' taken$/\1/p" "$work/out.txt" | tail -n1)"
  if [ -n "$picture" ]; then cp "$work/game/$picture" "$shot"; else echo "measure_game: no screenshot" >&2; fi
fi

frames="$(echo "$shown" | awk '{ print $2 }')"
elapsed="$(echo "$shown" | awk '{ print $4 }')"
load="$(cut -d' ' -f1-3 /proc/loadavg)"
awk -v state="$state" -v size="$size" -v s="$elapsed" -v f="$frames" -v tick="$tick" \
    -v g0="$game_before" -v g1="$game_after" -v x0="$x_before" -v x1="$x_after" \
    -v kb="$peak_kb" -v threads="$threads" -v load="$load" -v cores="$(nproc)" 'BEGIN {
  printf "state %s, window %s, %.1f s measured; load average %s on %d cores\n", state, size, s, load, cores
  printf "CPU-seconds per second:    %.2f  (the game: %d threads)\n", (g1 - g0) / tick / s, threads
  printf "frames shown per second:   %.1f\n", f / s
  printf "maximum resident memory:   %.1f MB\n", kb / 1024
  printf "X server CPU-s per second: %.2f  (putting the frames on its screen)\n", (x1 - x0) / tick / s
}'
