#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and benchmarks need, when any is missing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev libcli11-dev libfontconfig1-dev libdbus-1-dev dbus-daemon
  libenet-dev libmicrohttpd-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  fonts-comfortaa fonts-play fonts-bebas-neue fonts-sil-andika fonts-yanone-kaffeesatz fonts-jura
  fonts-cantarell fonts-manrope fonts-fantasque-sans fonts-liberation2
  xvfb xauth python3
  librsvg2-dev librsvg2-bin appstream desktop-file-utils dpkg-dev
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
