#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need; does nothing when all are present.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config ccache git lld
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fonts-dejavu-core fonts-noto-cjk
  libbox2d-dev nlohmann-json3-dev libtweeny-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libssl-dev libsoundtouch-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
