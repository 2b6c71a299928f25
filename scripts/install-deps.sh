#!/usr/bin/env bash
# Installs what the build, the game and the tests need on Debian 12. Idempotent: when
# every package is present it only checks and returns.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libfontconfig-dev libpng-dev
  libfluidsynth-dev libpulse-dev timgm6mb-soundfont
  pulseaudio pulseaudio-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox xdotool x11-utils x11-apps imagemagick xdg-utils
  libxcb1-dev libxcb-damage0-dev
  fonts-dejavu-core fonts-liberation
  clang libclang-rt-14-dev
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
