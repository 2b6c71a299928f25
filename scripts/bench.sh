#!/usr/bin/env bash
# Performance figures of a Release build against a bare Qt 6 window started in the same
# run, on a private Xvfb with no window manager:
#   - start to the first window painted, timed from X Damage events (interleaved rounds,
#     medians), and peak memory (VmHWM) 3 s after start;
#   - wake-ups (context switches of all threads) and CPU over 20 s of the idle menu and the
#     idle game, and peak memory after a game, once without a sound device and once with a
#     PulseAudio null sink in a private runtime folder; the idle game also against a plain
#     window that repaints a clock label once a second beside a 500 ms timer.
# Usage: bench.sh [BUILD [PROGRAM]]; PROGRAM defaults to the build's game, so another build
# of the game can be measured with this build's tools. ROUNDS sets the start-up rounds: on a
# shared virtual machine one start of either program can take 20 ms more or less than the
# next, and the medians of 9 rounds then move by a tenth of the ratio from run to run.
set -euo pipefail
build=${1:-build}
prog=$(realpath "${2:-$build/tessaly-puzzle/tessaly-puzzle}")
paint="$build/bench/first_paint"
bare="$build/bench/bare_window"
clock="$build/bench/clock_window"
rounds=${ROUNDS:-21}
idle=20
for f in "$prog" "$paint" "$bare" "$clock"; do
  [ -x "$f" ] || { echo "bench: $f not built" >&2; exit 1; }
done
paint=$(realpath "$paint"); bare=$(realpath "$bare"); clock=$(realpath "$clock")

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 3> "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/displayfd")"
unset QT_QPA_PLATFORM PULSE_SERVER
# Without sound: a runtime folder with no sound server in it.
mkdir -m 700 "$tmp/silent"
export XDG_RUNTIME_DIR="$tmp/silent" HOME="$tmp/silent"

# --- helpers --------------------------------------------------------------------------
# Sums in floating point: mawk's %d stops at 2^31.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
switches() {  # all, then the preempted ones alone
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches/ {s += $2} /^nonvoluntary/ {n += $2} END {printf "%.0f %.0f\n", s, n}'
}
peak_mib() { awk '/VmHWM/ {printf "%.1f\n", $2 / 1024}' "/proc/$1/status"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
window_of_size() {  # pid w h -> "id x y"
  local id geometry
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue  # gone meanwhile
    eval "$geometry"
    if [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ]; then echo "$id $X $Y"; return 0; fi
  done
  return 1
}
wait_window() {  # pid w h
  for _ in $(seq 200); do window_of_size "$@" && return 0; sleep 0.05; done
  echo "bench: no ${2}x$3 window" >&2
  return 1
}
stop() { kill "$1" 2>/dev/null || true; for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.02; done; kill -9 "$1" 2>/dev/null || true; }
# Starts "$@" under first_paint; sets started_pid, started_at (ns) and painted_ms.
start_timed() {
  local out
  started_at=$(date +%s%N)
  out=$("$paint" 351 275 "$@" 2>/dev/null) || {
    echo "bench: $1 showed no window" >&2
    exit 1
  }
  read -r started_pid painted_ms <<< "$out"
  pids+=("$started_pid")
}
# Over $idle seconds of pid $1: wake-ups per second, written "all(preempted)" (on a busy
# machine the scheduler's preemptions add to the program's own wake-ups), and CPU in % of
# one core.
idle_figures() {
  local s0 n0 c0 t0 s1 n1 c1 t1
  read -r s0 n0 <<< "$(switches "$1")"; c0=$(cpu_ns "$1"); t0=$(date +%s%N)
  sleep "$idle"
  read -r s1 n1 <<< "$(switches "$1")"; c1=$(cpu_ns "$1"); t1=$(date +%s%N)
  awk -v s="$s0" -v S="$s1" -v n="$n0" -v N="$n1" -v c="$c0" -v C="$c1" -v ns=$((t1 - t0)) \
    'BEGIN {printf "%.1f(%.1f) %.3f\n", (S - s) * 1e9 / ns, (N - n) * 1e9 / ns, 100 * (C - c) / ns}'
}

# --- start-up ------------------------------------------------------------------------
echo "bench: $rounds start-up rounds of the bare window and the game, interleaved" >&2
: > "$tmp/paint_bare"; : > "$tmp/paint_game"; : > "$tmp/mem_bare"; : > "$tmp/mem_game"
for r in $(seq "$rounds"); do
  order=(bare game)
  [ $((r % 2)) -eq 0 ] && order=(game bare)
  declare -A pid_of=() at=()
  for which in "${order[@]}"; do
    if [ "$which" = bare ]; then start_timed "$bare"; else start_timed "$prog"; fi
    pid_of[$which]=$started_pid
    at[$which]=$started_at
    echo "$painted_ms" >> "$tmp/paint_$which"
    sleep 0.3  # the first one settles before the next starts
  done
  for which in "${order[@]}"; do  # each 3 s after its own start
    left=$(( (at[$which] + 3000000000 - $(date +%s%N)) / 1000000 ))
    [ "$left" -gt 0 ] && sleep "$(awk -v ms="$left" 'BEGIN {print ms / 1000}')"
    peak_mib "${pid_of[$which]}" >> "$tmp/mem_$which"
  done
  for which in bare game; do stop "${pid_of[$which]}"; done
done
paint_bare=$(median < "$tmp/paint_bare"); paint_game=$(median < "$tmp/paint_game")
mem_bare=$(median < "$tmp/mem_bare"); mem_game=$(median < "$tmp/mem_game")

# --- a session: idle menu, a game, idle game ------------------------------------------
# Writes "menu_wakeups menu_cpu game_wakeups game_cpu peak_after_game peak_at_menu streams".
session() {
  local game menu mx my m g streams=-
  start_timed "$prog"
  game=$started_pid
  sleep 3
  m=$(idle_figures "$game")
  [ -n "${PULSE_CHECK:-}" ] && streams=$(pactl list short sink-inputs 2>/dev/null | wc -l)
  local peak_menu
  peak_menu=$(peak_mib "$game")
  menu=$(wait_window "$game" 351 275)
  read -r _ mx my <<< "$menu"
  xdotool mousemove $((mx + 64)) $((my + 84)) click 1
  wait_window "$game" 684 495 >/dev/null
  sleep 17  # the shuffle runs for 15 s
  g=$(idle_figures "$game")
  echo "$m $g $(peak_mib "$game") $peak_menu $streams"
  stop "$game"
}

echo "bench: idle menu and game, ${idle} s each, without sound (and the bare window beside)" >&2
start_timed "$bare"
bare_pid=$started_pid
sleep 3
idle_figures "$bare_pid" > "$tmp/bare_idle" &
bare_job=$!
session > "$tmp/silent_session"
read -r menu_wu menu_cpu game_wu game_cpu peak_game _ _ < "$tmp/silent_session"
wait "$bare_job"
read -r bare_wu bare_cpu < "$tmp/bare_idle"
stop "$bare_pid"
# The least an idle game can cost: a plain window that repaints a clock label once a second
# beside a 500 ms timer, measured as the idle game is.
"$clock" >/dev/null 2>&1 &
clock_pid=$!
pids+=("$clock_pid")
wait_window "$clock_pid" 684 495 >/dev/null
sleep 3
read -r clock_wu clock_cpu <<< "$(idle_figures "$clock_pid")"
stop "$clock_pid"

echo "bench: the same with a PulseAudio null sink" >&2
mkdir -m 700 "$tmp/sound"
export XDG_RUNTIME_DIR="$tmp/sound" HOME="$tmp/sound"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
  -L module-null-sink -L module-native-protocol-unix 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -S "$tmp/sound/pulse/native" ] && break; sleep 0.05; done
PULSE_CHECK=1 session > "$tmp/sound_session"
read -r smenu_wu smenu_cpu sgame_wu sgame_cpu speak_game speak_menu streams < "$tmp/sound_session"

# --- the table -------------------------------------------------------------------------
row() {  # figure game reference goal-kind goal
  awk -v f="$1" -v g="$2" -v r="$3" -v kind="$4" -v goal="$5" 'BEGIN {
    ratio = (r != "-" && r + 0 > 0) ? sprintf("%.2f x", g / r) : "-"
    if (kind == "ratio") { ok = (g / r <= goal + 0); want = "<= " goal " x the bare window" }
    else if (kind == "max") { ok = (g + 0 <= goal + 0); want = "<= " goal }
    else { ok = -1; want = "-" }
    printf "| %-56s | %11s | %11s | %8s | %-26s | %-4s |\n", f, g, r, ratio, want, ok < 0 ? "" : (ok ? "met" : "NOT")
  }'
}
echo
echo "Tessaly Puzzle $(basename "$prog") on $(nproc) cores, $(date -u +%Y-%m-%d); bare Qt 6 window in the same run."
echo
printf "| %-56s | %11s | %11s | %8s | %-26s | %-4s |\n" figure game bare ratio goal ""
echo "|----------------------------------------------------------|-------------|-------------|----------|----------------------------|------|"
row "start to the first window painted (ms, median of $rounds)" "$paint_game" "$paint_bare" ratio 1.1
row "peak memory 3 s after start (MiB)" "$mem_game" "$mem_bare" max 32
row "peak memory after a game (MiB)" "$peak_game" - max 33
row "wake-ups per second, idle game" "$game_wu" "$bare_wu" max 3
row "CPU, idle game (% of a core)" "$game_cpu" "$bare_cpu" max 0.1
row "wake-ups per second, idle game / plain clock window" "$game_wu" "$clock_wu" info -
row "CPU, idle game / plain clock window (% of a core)" "$game_cpu" "$clock_cpu" info -
row "wake-ups per second, idle menu" "$menu_wu" "$bare_wu" max 2
row "CPU, idle menu (% of a core)" "$menu_cpu" "$bare_cpu" info -
row "with a null sink: CPU, menu with its tune (% of a core)" "$smenu_cpu" - max 3
row "with a null sink: peak memory at the menu (MiB)" "$speak_menu" - max 40
row "with a null sink: wake-ups per second, idle menu" "$smenu_wu" - info -
row "with a null sink: wake-ups per second, idle game" "$sgame_wu" - info -
row "with a null sink: CPU, idle game (% of a core)" "$sgame_cpu" - info -
row "with a null sink: peak memory after a game (MiB)" "$speak_game" - info -
echo
echo "Wake-ups: context switches of all threads, a(p): a in all, p of them preempted by the scheduler."
echo "Streams on the null sink at the menu: $streams"

if [ -x "$build/bench/region_bench" ]; then
  echo
  "$build/bench/region_bench" 2>/dev/null | grep -E 'median|read every pixel:' || true
fi
