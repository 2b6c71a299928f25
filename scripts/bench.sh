#!/usr/bin/env bash
# Prints the performance figures of a Release build: start-up time to the menu, peak
# memory at the menu and in a game, the CPU an idle game uses, and the window region
# build against a plain read of the pixels.
set -euo pipefail
build=${1:-build}
prog="$build/tessaly-puzzle/tessaly-puzzle"
[ -x "$prog" ] || { echo "bench: $prog not built" >&2; exit 1; }

tmp=$(mktemp -d)
exec 3> "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$tmp/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/displayfd")"
export XDG_RUNTIME_DIR=$tmp
unset QT_QPA_PLATFORM
cleanup() { kill "$game" "$xvfb" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT

# Time on CPU in nanoseconds over all threads, from the scheduler's own accounting
# (the tick-sampled figures in /proc/PID/stat misjudge short periodic wake-ups).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {printf "%d\n", s}'; }
peak_kib() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }
window_of_size() {  # pid w h
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ]; then echo "$id $X $Y"; return 0; fi
  done
  return 1
}

start=$(date +%s%N)
"$prog" >/dev/null 2>&1 &
game=$!
until menu=$(window_of_size "$game" 351 275); do sleep 0.005; done
painted=$(date +%s%N)
echo "start to menu window shown:      $(( (painted - start) / 1000000 )) ms"
sleep 1
echo "peak memory at the menu:         $(( $(peak_kib "$game") / 1024 )) MiB"

read -r _ mx my <<< "$menu"
xdotool mousemove $((mx + 64)) $((my + 84)) click 1
until window_of_size "$game" 684 495 >/dev/null; do sleep 0.05; done
sleep 17   # the shuffle runs for 15 s
echo "peak memory during a game:       $(( $(peak_kib "$game") / 1024 )) MiB"
c0=$(cpu_ns "$game"); t0=$(date +%s%N)
sleep 20
c1=$(cpu_ns "$game"); t1=$(date +%s%N)
awk -v c=$((c1 - c0)) -v ns=$((t1 - t0)) \
  'BEGIN { printf "CPU of an idle game (20 s):      %.2f %% of one core\n", 100 * c / ns }'

if [ -x "$build/bench/region_bench" ]; then
  "$build/bench/region_bench" 2>/dev/null \
    | grep -E 'median|read every pixel:' || true
fi
