#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when it
# is missing. Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev libgl-dev qt6-charts-dev libqt6opengl6-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libzstd-dev zlib1g-dev
  clang libclang-rt-dev
  xvfb xauth libxcb1-dev xscreensaver
  openbox x11-utils xdotool imagemagick dbus-daemon
  librsvg2-bin gzip
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db bash-completion
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
