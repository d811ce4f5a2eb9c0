#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang pkg-config
  # window, units, menu, clipboard, event loop, JPEG/PNG
  qt6-base-dev
  # the HTTP GET
  libcurl4-openssl-dev
  # regular expressions over UTF-16
  libpcre2-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the real window in tests
  xvfb xauth xdotool xclip x11-utils libx11-dev
  # a 宋体-like font
  fonts-arphic-uming
  # the pictures, made once by a script; screenshots in tests
  imagemagick
  # sanitizer runtimes for the fuzz targets
  libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
