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
  python3 python3-dev pybind11-dev python3-numpy python3-pytest python3-distributed
  jupyter-nbconvert python3-nbconvert python3-ipykernel python3-matplotlib
  libwayland-dev wayland-protocols librust-wayland-protocols-dev
  sway grim wayland-utils qt6-wayland
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db bash-completion
  emscripten node-acorn chromium chromium-driver python3-selenium python3-pytest python3-pil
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
