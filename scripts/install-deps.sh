#!/usr/bin/env bash
# Installs the Debian 12 packages of the layers named (none named: run):
#   run    build the game and play it
#   test   the unit, view and end-to-end suites and the fuzzers, on top of run
#   bench  scripts/bench.sh, on top of run
# Idempotent: when every package is present it only checks and returns. When another
# package manager holds its lock (an automatic update on a fresh machine often does), it
# waits for it, up to LOCK_WAIT seconds (300), then stops with a message naming the lock.
# Runs as root, or through sudo.
set -euo pipefail

run_pkgs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev          # Qt 6 Widgets; Qt's CMake files look for the OpenGL headers
  libfontconfig-dev libpng-dev    # the font warm-up and the picture reader
  libxcb1-dev                     # the start-up check that the X server answers
  libfluidsynth-dev libpulse-dev  # headers only: both libraries are loaded at run time ...
  libfluidsynth3 libpulse0        # ... as libfluidsynth.so.3 and libpulse-simple.so.0
  timgm6mb-soundfont              # the small General MIDI soundfont the music looks for first
  fonts-liberation                # "MS Sans Serif" in the windows is shown in Liberation Sans
  fonts-dejavu-core               # "Verdana" in the windows and the help page: DejaVu Sans
  fonts-dejavu-extra              # the drawn window art: DejaVu Serif Bold Italic, Sans Condensed
  xdg-utils                       # xdg-open, for the web links
)
test_pkgs=(
  libgtest-dev libgmock-dev       # the suites (Qt Test comes with qt6-base-dev)
  xvfb openbox xdotool            # end to end: a private X server, a window manager, input
  x11-utils imagemagick           # end to end: xprop, and import for screenshots
  pulseaudio pulseaudio-utils     # end to end: a private sound server with a null sink, pactl
  clang libclang-rt-14-dev        # fuzz/run.sh: clang++ with libFuzzer
)
bench_pkgs=(
  libbenchmark-dev                   # bench/region_bench
  libxcb1-dev libxcb-damage0-dev     # bench/first_paint times the first paint from X Damage events
  xvfb xdotool                       # a private X server; finding and clicking the game's windows
  pulseaudio pulseaudio-utils        # the session with a null sink, pactl to count its streams
)

[ $# -eq 0 ] && set -- run
pkgs=("${run_pkgs[@]}")
for layer in "$@"; do
  case $layer in
    run) ;;
    test) pkgs+=("${test_pkgs[@]}") ;;
    bench) pkgs+=("${bench_pkgs[@]}") ;;
    *)
      echo "install-deps: unknown layer '$layer' (run, test or bench)" >&2
      exit 2
      ;;
  esac
done

missing=()
declare -A seen=()
for p in "${pkgs[@]}"; do
  [ -n "${seen[$p]:-}" ] && continue
  seen[$p]=1
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: missing ${missing[*]}; run this as root, or install sudo" >&2
  exit 1
fi

lock_wait=${LOCK_WAIT:-300}
deadline=$((SECONDS + lock_wait))
# apt-get as root, its output kept back unless it fails. While another package manager
# holds one of its locks, says so once and waits: `apt-get install` itself waits for the
# dpkg lock (DPkg::Lock::Timeout), `apt-get update` does not wait for the lists' lock and
# is tried again every 2 s. The first try does not wait, so that the wait is announced
# before it starts.
apt_get() {
  local log rc lock holder left timeout=0 waiting=""
  log=$(mktemp)
  while :; do
    rc=0
    "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
      apt-get -qq -o DPkg::Lock::Timeout="$timeout" "$@" < /dev/null > "$log" 2>&1 || rc=$?
    if [ $rc -eq 0 ]; then
      rm -f "$log"
      return 0
    fi
    # "Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 123 (apt-get)",
    # or after a wait "Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend)".
    lock=$(grep -m1 -oE '(Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock directory) \(?/[^ ,)]*' "$log" |
      grep -oE '/.*' || true)
    if [ -z "$lock" ]; then
      cat "$log" >&2
      rm -f "$log"
      return $rc
    fi
    lock=${lock%.}
    holder=$(grep -m1 -oE 'held by process [0-9]+ \([^)]*\)' "$log" | sed -E 's/held by process ([0-9]+) \((.*)\)/process \1, \2/' ||
      echo "$holder")
    left=$((deadline - SECONDS))
    if [ $left -le 0 ]; then
      rm -f "$log"
      echo "install-deps: $lock is still held after ${lock_wait} s${holder:+ ($holder)}, so nothing was installed." >&2
      echo "  Another package manager is at work (an automatic update on a fresh machine, or apt or a" >&2
      echo "  software centre elsewhere): let it finish, then run this again. LOCK_WAIT=SECONDS waits longer." >&2
      return 1
    fi
    if [ -z "$waiting" ]; then
      echo "install-deps: another package manager holds $lock${holder:+ ($holder)};" \
        "waiting up to ${left} s for it to finish" >&2
      waiting=1
    fi
    timeout=$left
    sleep 2
  done
}

echo "install-deps: installing ${missing[*]}"
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
